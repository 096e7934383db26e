/*
 * Each function parses or clamps one value and returns it with no shared state, so callers may use
 * them from any thread and in any order.
 */
#include "pages/ATestsWire.h"

#include <algorithm>
#include <cstdio>

#include "core/NumberText.h"

namespace nvx {

namespace {

constexpr int kLongestMainsDelay = 30;
constexpr int kLongestHours = 254;
constexpr int kLastHourItem = 24;

std::string TwoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

}  // namespace

std::optional<std::array<int, kAutotests>> DecodeAutotestTimes(const std::string& value, int count, int limit)
{
    std::array<int, kAutotests> times{};
    std::string rest = value;
    // Items past kAutotests are never read, and a count of zero or less returns all zeros; "08 20
    // 17" with count 2 and limit 23 gives {8, 20, 0}.
    for (int k = 0; k < count && k < kAutotests; ++k) {
        if (k > 0) {
            const auto blank = rest.find(' ');
            if (blank == std::string::npos)
                return std::nullopt;
            rest = rest.substr(blank + 1);
        }
        const auto number = rest.size() >= 2 ? ReadDecimal(rest.substr(0, 2)) : std::nullopt;
        if (!number || static_cast<int>(*number) > limit)
            return std::nullopt;
        times[static_cast<std::size_t>(k)] = static_cast<int>(*number);
    }
    return times;
}

PeriodItems PeriodToItems(unsigned minutes)
{
    // Minutes under five are dropped: 97 gives {1, 7}, and 1500 gives {24, 0}, which ItemsToPeriod
    // turns back into 1440.
    return {std::min(static_cast<int>(minutes / 60), kLastHourItem), static_cast<int>(minutes % 60) / 5};
}

unsigned ItemsToPeriod(const PeriodItems& items)
{
    return static_cast<unsigned>(items.hours * 60 + items.fiveMinutes * 5);
}

std::string NormaliseMainsDelay(const std::string& text, int cap)
{
    std::string digits = text;
    std::replace(digits.begin(), digits.end(), ' ', '0');
    const auto number = ReadDecimal(digits);
    const int longest = std::max(1, std::min(kLongestMainsDelay, cap));
    // The 1000 cap keeps a long digit string from overflowing int; a cap of 0 leaves the range
    // 1..1, and text with no number gives "01".
    const int value = number ? static_cast<int>(std::min<std::uint32_t>(*number, 1000)) : 0;
    return TwoDigits(std::clamp(value, 1, longest));
}

std::string NormaliseAutotestHours(const std::string& text)
{
    const auto number = ReadDecimal(text);
    if (!number)
        return "0";
    return std::to_string(std::min<std::uint32_t>(*number, kLongestHours));
}

}  // namespace nvx
