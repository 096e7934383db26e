/*
 * Number and text helpers for the radio system settings: a seeded random source, minute labels,
 * extracting numbers from label text, the hex layout of the battery report, and new system codes.
 * The number readers return nothing rather than guess when no digits or hex are present. The
 * battery decoder and encoder replace out-of-range fields with fixed defaults.
 */
#include "radio/RadioSystemWire.h"

#include <memory>
#include <random>

#include "core/NumberText.h"

namespace nvx {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number of the list's text, or `fallback` when the text is not one.
int NumberOr(const std::string& text, int fallback)
{
    const auto number = ReadDecimal(text);
    return number ? static_cast<int>(*number) : fallback;
}

} // namespace

RandomSource SeededRandomSource()
{
    // The engine is shared, so every copy of the returned function draws from one sequence; a
    // bound of 0 gives 0.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](unsigned bound) {
        return bound == 0 ? 0u : std::uniform_int_distribution<unsigned>(0, bound - 1)(*engine);
    };
}

std::string MinutesText(std::uint32_t minutes)
{
    return "   " + std::to_string(minutes) + " мин";
}

std::optional<std::uint32_t> FirstNumberIn(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && !IsDigit(text[start]))
        ++start;
    std::size_t end = start;
    // At most nine digits are read, which always fits in 32 bits: "x1234567890" gives 123456789. A
    // sign is ignored.
    while (end < text.size() && IsDigit(text[end]) && end - start < 9)
        ++end;
    if (start == end)
        return std::nullopt;
    return ReadDecimal(std::string_view(text).substr(start, end - start));
}

std::optional<long long> FirstSignedNumberIn(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            continue;
        // Only a "-" directly before the first digit counts: "Погрешность -1500" gives -1500,
        // while "a - 5" gives 5.
        const bool negative = i > 0 && text[i - 1] == '-';
        long long number = 0;
        for (std::size_t j = i; j < text.size() && IsDigit(text[j]) && j - i < 15; ++j)
            number = number * 10 + (text[j] - '0');
        return negative ? -number : number;
    }
    return std::nullopt;
}

std::optional<BatteryReport> DecodeBatteryReport(const std::string& value)
{
    if (value.size() < 6)
        return std::nullopt;
    const auto minute = ReadHex(std::string_view(value).substr(0, 2));
    const auto hour = ReadHex(std::string_view(value).substr(2, 2));
    // Character 4 is skipped. Example: "3B17x0E" gives minute 59, hour 23 and 14 days. A minute of
    // 60 or more becomes 0, an hour of 24 or more becomes 12, and days of 0 or above 14 become 1.
    const auto days = ReadHex(std::string_view(value).substr(5, 2));
    if (!minute || !hour || !days)
        return std::nullopt;
    BatteryReport report;
    report.minute = *minute >= 60 ? 0 : static_cast<int>(*minute);
    report.hour = *hour >= 24 ? 12 : static_cast<int>(*hour);
    report.days = *days == 0 || *days > 14 ? 1 : static_cast<int>(*days);
    return report;
}

std::string EncodeBatteryReport(const std::string& minuteText, const std::string& hourText,
                                const std::string& daysText)
{
    auto byte = [](int n) { return WriteHex(static_cast<std::uint32_t>(n) & 0xFFu, 2); };
    int days = NumberOr(daysText, 1);
    // A typed number of days that is no item of the list falls back to the first item.
    if (days < 1 || days > 14)
        days = 1;
    // Example: "30", "8" and "7" give "1E0807". Text that is not a number takes 0 for the minute,
    // 12 for the hour and 1 for the days.
    return byte(NumberOr(minuteText, 0)) + byte(NumberOr(hourText, 12)) + byte(days);
}

std::string NewRadioSystemCode(const RandomSource& random)
{
    static constexpr char kDigits[] = "0123456789ABCDE";
    std::string code;
    for (int i = 0; i < 8; ++i)
        code += kDigits[random(15) % 15];
    return code;
}

} // namespace nvx
