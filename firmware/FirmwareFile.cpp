/*
 * Checks Intel HEX text record by record and keeps every data byte by absolute address in an
 * ordered map, together with the line it came from. It then walks the map from address 0 and lays
 * the bytes into 16-byte rows. The first fault returns a refusal naming its line. An end record
 * stops reading, so lines after it are never checked.
 */
#include "firmware/FirmwareFile.h"

#include <map>
#include <optional>

#include "core/NumberText.h"
#include "core/TextLines.h"

namespace nvx {

namespace {

// Row keys have four hexadecimal digits, so addresses must stay below 0x100000, which is 65536
// rows of 16 bytes.
constexpr std::uint32_t kMaxAddress = 0x10000u * 16; // four-digit keys

std::string LineError(std::size_t lineNumber, const std::string& reason)
{
    return "Файл прошивки отклонён: строка " + std::to_string(lineNumber) + ": " + reason;
}

// Decodes two digits per byte; an odd length or any pair ReadHex rejects makes the whole line
// undecodable.
std::optional<std::vector<std::uint8_t>> DecodeBytes(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto byte = ReadHex(hex.substr(i, 2));
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
}

// Only spaces and tabs are trimmed, so an all-blank line becomes empty and the parser skips it.
std::string Trimmed(const std::string& line)
{
    const auto begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return line.substr(begin, line.find_last_not_of(" \t") - begin + 1);
}

} // namespace

FirmwareFileRows ParseFirmwareFile(std::string_view text)
{
    FirmwareFileRows result;
    std::map<std::uint32_t, std::pair<std::uint8_t, std::size_t>> image; // address -> byte, line
    std::uint32_t base = 0;
    bool ended = false;
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t index = 0; index < lines.size() && !ended; ++index) {
        const std::size_t lineNumber = index + 1;
        const std::string line = Trimmed(lines[index]);
        if (line.empty())
            continue;
        if (line.front() != ':') {
            result.error = LineError(lineNumber, "строка не начинается с «:».");
            return result;
        }
        auto bytes = DecodeBytes(std::string_view(line).substr(1));
        // Five bytes is the least a record holds: count, two address bytes, type and checksum.
        if (!bytes || bytes->size() < 5) {
            result.error = LineError(lineNumber, "строка не является записью HEX.");
            return result;
        }
        const std::size_t count = (*bytes)[0];
        // A line declaring 0x10 data bytes must decode to exactly 21 bytes.
        if (bytes->size() != count + 5) {
            result.error = LineError(lineNumber, "длина строки не совпадает с числом байт в записи.");
            return result;
        }
        // The checksum byte must bring the sum of all record bytes to 0 modulo 256.
        std::uint8_t sum = 0;
        for (std::uint8_t b : *bytes)
            sum = static_cast<std::uint8_t>(sum + b);
        if (sum != 0) {
            result.error = LineError(lineNumber, "неверная контрольная сумма.");
            return result;
        }
        const std::uint32_t offset = (static_cast<std::uint32_t>((*bytes)[1]) << 8) | (*bytes)[2];
        const std::uint8_t type = (*bytes)[3];
        const auto data = bytes->begin() + 4;
        switch (type) {
        case 0x00:
            for (std::size_t i = 0; i < count; ++i) {
                // base comes from the latest 02 or 04 record and is 0 until one appears.
                const std::uint32_t address = base + offset + static_cast<std::uint32_t>(i);
                if (address >= kMaxAddress) {
                    result.error = LineError(lineNumber, "прошивка больше, чем можно передать в панель.");
                    return result;
                }
                // emplace fails when the address already holds a byte, so a second write to the
                // same address is refused even if the byte is the same.
                if (!image.emplace(address, std::pair{data[static_cast<std::ptrdiff_t>(i)], lineNumber})
                         .second) {
                    result.error = LineError(lineNumber, "данные перекрывают уже прочитанные.");
                    return result;
                }
            }
            break;
        case 0x01:
            ended = true;
            break;
        case 0x02:
        case 0x04:
            if (count != 2) {
                result.error = LineError(lineNumber, "неверная запись расширенного адреса.");
                return result;
            }
            // Type 02 shifts its value by 4 and type 04 by 16. For example, 02 with 0x1000 gives
            // base 0x10000, and 04 with 0x0001 gives the same base.
            base = (static_cast<std::uint32_t>(data[0]) << 8 | data[1]) << (type == 0x02 ? 4 : 16);
            break;
        default:
            result.error = LineError(lineNumber, "неподдерживаемый тип записи " + WriteHex(type, 2) + ".");
            return result;
        }
    }
    // A file holding only end or address records is refused here.
    if (image.empty()) {
        result.error = "Файл прошивки отклонён: в файле нет данных прошивки.";
        return result;
    }
    // The bytes must run from address 0 without a hole; only the last row may end early.
    std::uint32_t expected = 0;
    for (const auto& [address, entry] : image) {
        const auto& [byte, lineNumber] = entry;
        // The map iterates in ascending address order, so the first gap found is the lowest one.
        // The message names the line of the first byte after that gap, and the rows already built
        // are dropped.
        if (address != expected) {
            result.error = LineError(lineNumber, "пропуск в адресах: нет данных с " + WriteHex(expected, 4) +
                                                     " до " + WriteHex(address, 4) + ".");
            result.rows.clear();
            return result;
        }
        // A row opens at each multiple of 16, prefilled with FF. Because addresses run on from 0,
        // back() is always the current row, and only the last row can keep FF bytes.
        if (address % 16 == 0) {
            FirmwareRow row;
            row.key = static_cast<std::uint16_t>(address / 16);
            row.bytes.fill(0xFF);
            result.rows.push_back(row);
        }
        result.rows.back().bytes[address % 16] = byte;
        ++expected;
    }
    return result;
}

std::string RowKeyText(const FirmwareRow& row)
{
    return WriteHex(row.key, 4);
}

// column must be 0..15; it indexes the row's array directly.
std::string RowByteText(const FirmwareRow& row, int column)
{
    return WriteHex(row.bytes[static_cast<std::size_t>(column)], 2);
}

} // namespace nvx
