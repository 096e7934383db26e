/*
 * The codes page rules as stateless functions; CleanUpCodes changes the caller's array in place,
 * and encoding a decoded record gives back its text without the separator.
 */
#include "pages/KeysWire.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/NumberText.h"

namespace nvx {

namespace {

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

std::optional<int> DecodeCodeCount(const std::string& value)
{
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    // Only the outer blanks are cut: " 0A " reads as 10, "0C" reads as 12 and is capped to 10, and
    // three or more remaining characters fail.
    const std::string digits = value.substr(first, value.find_last_not_of(' ') - first + 1);
    if (digits.size() > 2)
        return std::nullopt;
    const auto count = ReadHex(digits);
    if (!count)
        return std::nullopt;
    return std::min<int>(static_cast<int>(*count), kCodeCount);
}

std::optional<CodeRecord> DecodeCodeRecord(const std::string& value)
{
    // "1234 031" decodes to code "1234", partitions 0x03 and duress on; EncodeCodeRecord writes it
    // back as "1234031".
    if (value.size() != 8 || !AllDigits(value.substr(0, 4)) || (value[7] != '0' && value[7] != '1'))
        return std::nullopt;
    const auto partitions = ReadHex(value.substr(5, 2));
    if (!partitions)
        return std::nullopt;
    return CodeRecord{value.substr(0, 4), static_cast<std::uint8_t>(*partitions), value[7] == '1'};
}

std::string EncodeCodeRecord(const CodeRecord& record)
{
    return record.code + WriteHex(record.partitions, 2) + (record.duress ? "1" : "0");
}

std::string NormaliseCode(const std::string& text)
{
    std::string digits = text;
    // "12 " becomes "120" and gives "0120"; a value above 9999, or text with no number, gives
    // "0000".
    std::replace(digits.begin(), digits.end(), ' ', '0');
    const auto number = ReadDecimal(digits);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04u", number && *number <= 9999 ? *number : 0U);
    return buffer;
}

int CleanUpCodes(CodeRecords& records)
{
    // Only codes in use are compared. With 1234 (partition 1), an unused slot, 1234 (partition 2)
    // and 5678, this pass clears the second 1234; the next pass moves 5678 into the second slot,
    // and the function returns 2.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].InUse())
            continue;
        for (std::size_t later = i + 1; later < records.size(); ++later)
            if (records[later].InUse() && records[later].code == records[i].code)
                records[later] = CodeRecord{};
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].InUse())
            continue;
        for (std::size_t later = i + 1; later < records.size(); ++later)
            if (records[later].InUse()) {
                records[i] = records[later];
                records[later] = CodeRecord{};
                break;
            }
    }
    return static_cast<int>(std::count_if(records.begin(), records.end(), [](const CodeRecord& r) { return r.InUse(); }));
}

}  // namespace nvx
