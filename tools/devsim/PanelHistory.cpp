/*
 * Emulates the panel's event log. handle() answers the position, erase and record-read commands
 * from a PanelHistoryConfig, and control() edits that same config at run time, so a fault set by a
 * control verb shows on the next read. Records are not stored: record() builds each one from its
 * number with EventRecord() and then lays the configured faults over it.
 */
#include "PanelHistory.h"

#include "ContactIdRecord.h"

#include <charconv>
#include <cstdio>

namespace devsim {

namespace {

constexpr std::size_t kNumberDigits = 4;
// Message positions (0-based) of the message type and of the check digit.
constexpr std::size_t kMessageTypeSecondDigit = 5;
constexpr std::size_t kCheckDigit = 15;
constexpr const char* kEventCodes[] = {"130", "401", "602"};

std::optional<std::uint16_t> ParseHexNumber(const std::string& text)
{
    if (!IsHexOfWidth(text, kNumberDigits))
        return std::nullopt;
    return static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
}

// A decimal count for history-fail that must fill the whole text and be at least 1, so 2 parses
// but 2x, 0 and -1 do not.
std::optional<int> ParseTimes(const std::string& text)
{
    int times = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), times);
    if (error != std::errc() || end != text.data() + text.size() || times < 1)
        return std::nullopt;
    return times;
}

} // namespace

std::optional<std::uint16_t> ParseRecordNumber(const std::string& text)
{
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Empty text, trailing characters and values above 65535 are refused, so 70000 fails and 65535
    // becomes 0xFFFF.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

// Only a backslash followed by r, n or another backslash is an escape. Any other backslash,
// including one at the very end, is copied as it stands, so \q stays \q.
std::string UnescapedText(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || (next != 'r' && next != 'n' && next != '\\')) {
            plain += text[i];
            continue;
        }
        plain += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
        ++i;
    }
    return plain;
}

// Number 7 gives the message 123418140102007: 1 because 7 is odd, code index 7 % 3 = 1, group 7 %
// 6 + 1 = 2, zone 007. Its stamp is 00:07:49 08/01/10. The 15 message characters plus the
// terminator exactly fill the 16-byte buffer.
std::string PanelHistory::EventRecord(std::uint16_t number)
{
    // Account 1234, message type 18; alarms (odd numbers) and restores take turns, the event code cycles,
    // the group runs 01 to 06 and the zone field is the record number mod 1000.
    char message[16];
    std::snprintf(message, sizeof message, "123418%c%s%02X%03u", number % 2 == 1 ? '1' : '3',
                  kEventCodes[number % std::size(kEventCodes)], number % 6u + 1u, number % 1000u);
    const std::string message15(message);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02u:%02u:%02u %02u/%02u/10", (number / 60u) % 24u, number % 60u,
                  (number * 7u) % 60u, number % 28u + 1u, (number / 28u) % 12u + 1u);
    return HistoryRecord(stamp, message15);
}

// The checks run in a fixed order: a failing read wins over a replacement text, and a text wins
// over the empty slot. Both can therefore be set on numbers at or beyond the log's end, while only
// generated events get the checksum faults.
std::string PanelHistory::record(std::uint16_t number)
{
    if (const auto failing = config_.failing.find(number); failing != config_.failing.end()) {
        int& left = failing->second;
        if (left == PanelHistoryConfig::kAlways)
            return kFailedRead;
        // A count is spent one read at a time. With 2, the first two reads return kFailedRead and
        // the third falls through. kAlways is never decremented.
        if (left > 0) {
            --left;
            return kFailedRead;
        }
    }
    if (const auto text = config_.texts.find(number); text != config_.texts.end())
        return text->second;
    if (number >= config_.records)
        return kEmptySlot;
    std::string text = EventRecord(number);
    // The last 16 characters are taken as the message, so offset 15 within them is its final
    // character, the check digit.
    const std::size_t message = text.size() - 16;
    if (config_.uncheckable.count(number) != 0)
        text[message + kMessageTypeSecondDigit] = ':';
    if (config_.badChecksums.count(number) != 0) {
        char& digit = text[message + kCheckDigit];
        // A digit other than 1 becomes 1, and 1 becomes 2, so the stored digit always differs from
        // the generated one.
        digit = digit == '1' ? '2' : '1';
    }
    return text;
}

std::optional<Reply> PanelHistory::handle(const Command& command)
{
    const std::string& name = command.name;
    if (name == "FP") {
        if (command.value)
            return Reply::err();
        if (config_.positionText)
            return Reply::withValue(*config_.positionText);
        char answer[32];
        // The count modulo kMaxRecords in four hex digits, then the count in five decimals: 300
        // gives C012C,00300, and a full log of 65536 gives C0000,65536.
        std::snprintf(answer, sizeof answer, "C%04X,%05u", config_.records % PanelHistoryConfig::kMaxRecords,
                      config_.records);
        return Reply::withValue(answer);
    }
    if (name == "FH") {
        if (command.value)
            return Reply::err();
        // Only the count is cleared; replacement texts, failures and checksum faults stay set for
        // their numbers.
        config_.records = 0;
        return Reply::ok();
    }
    if (name.rfind("fer", 0) == 0) {
        const auto number = ParseHexNumber(name.substr(3));
        if (!number || command.value)
            return Reply::err();
        return Reply::withValue(record(*number));
    }
    return std::nullopt;
}

bool PanelHistory::control(const std::string& verb, const std::string& argument)
{
    const std::size_t blank = argument.find(' ');
    const std::string first = argument.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : argument.substr(blank + 1);
    if (verb == "history") {
        std::uint32_t records = 0;
        const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), records);
        if (first.empty() || error != std::errc() || end != first.data() + first.size() ||
            records > PanelHistoryConfig::kMaxRecords || !rest.empty())
            return false;
        config_.records = records;
        return true;
    }
    if (verb == "history-position") {
        // Takes the whole argument, blanks included, not only its first word.
        config_.positionText = UnescapedText(argument);
        return true;
    }
    const auto number = ParseRecordNumber(first);
    if (!number)
        return false;
    if (verb == "history-text") {
        config_.texts[*number] = UnescapedText(rest);
        return true;
    }
    if (verb == "history-fail") {
        const auto times = rest.empty() ? std::optional<int>(PanelHistoryConfig::kAlways) : ParseTimes(rest);
        if (!times)
            return false;
        config_.failing[*number] = *times;
        return true;
    }
    // The remaining verbs take a number only, so an extra word or an unknown verb returns false.
    if (!rest.empty())
        return false;
    if (verb == "history-bad-sum")
        config_.badChecksums.insert(*number);
    else if (verb == "history-uncheckable")
        config_.uncheckable.insert(*number);
    else
        return false;
    return true;
}

} // namespace devsim
