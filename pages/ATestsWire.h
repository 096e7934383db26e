// The system events page's encodings and number rules as pure functions: the autotest times of
// "+AH"/"+AM", the additional autotest period in minutes and its hour and five-minute items, the
// mains delay and the additional period in hours. Any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace nvx {

inline constexpr int kAutotests = 3;

// "08 20 17" with `count` autotests: the first `count` two-digit items (each at most `limit`), the
// rest 0. The value is cut after each blank, as the panel separates them.
std::optional<std::array<int, kAutotests>> DecodeAutotestTimes(const std::string& value, int count, int limit);

// The hour item (0..24) and five-minute item (0..11) a period of `minutes` shows as: over 23 hours
// is the item 24.
struct PeriodItems {
    int hours = 0;
    int fiveMinutes = 0;
    bool operator==(const PeriodItems&) const = default;
};
PeriodItems PeriodToItems(unsigned minutes);
unsigned ItemsToPeriod(const PeriodItems& items);

// The mains delay as the page shows it: blanks are "0", no number is 0; the result is two digits
// from 01 to 30 and never above `cap` (the [formATests] minDelay option).
std::string NormaliseMainsDelay(const std::string& text, int cap);

// The additional period in hours: digits only; above 254 is "254"; no number is "0".
std::string NormaliseAutotestHours(const std::string& text);

}  // namespace nvx
