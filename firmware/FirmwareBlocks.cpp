/*
 * Cuts firmware into the blocks a transfer sends, each holding the hexadecimal digits of four
 * 16-byte rows. Blocks come either from an embedded image's data lines, with the record framing
 * stripped, or from a checked file's rows, padded with FF past the last row.
 */
#include "firmware/FirmwareBlocks.h"

namespace nvx {

namespace {

// ":" count(2) address(4) type(2) in front, the line checksum(2) behind.
constexpr std::size_t kLineHead = 9;
constexpr std::size_t kLineTail = 2;

// A line no longer than head plus tail gives no digits. For example, a 43-character ":10" line
// keeps characters 9 to 40, which are its 32 data digits.
std::string DataDigits(const std::string& line)
{
    if (line.size() <= kLineHead + kLineTail)
        return {};
    return line.substr(kLineHead, line.size() - kLineHead - kLineTail);
}

} // namespace

std::vector<FirmwareBlock> ImageBlocks(const std::vector<std::string>& imageLines)
{
    std::vector<FirmwareBlock> blocks;
    for (std::size_t row = 1; row < imageLines.size(); row += 4) {
        FirmwareBlock block;
        block.number = static_cast<std::uint16_t>(row - 1);
        for (std::size_t line = row; line < row + 4 && line < imageLines.size(); ++line)
            block.data += DataDigits(imageLines[line]);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<FirmwareBlock> FileBlocks(const std::vector<FirmwareRow>& rows)
{
    std::vector<FirmwareBlock> blocks;
    // With 5 rows, the second block takes row 4's bytes and then 48 bytes of FF, so every file
    // block has 128 digits.
    for (std::size_t row = 0; row < rows.size(); row += 4) {
        FirmwareBlock block;
        block.number = rows[row].key;
        for (std::size_t r = row; r < row + 4; ++r)
            for (int column = 0; column < 16; ++column)
                block.data += r < rows.size() ? RowByteText(rows[r], column) : std::string("FF");
        blocks.push_back(std::move(block));
    }
    return blocks;
}

} // namespace nvx
