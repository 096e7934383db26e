// How the radio system characteristics travel on the wire and show on the page: the minutes of the
// self-test and alarm periods, the battery report schedule of "+du", and the random radio system
// code a reset gives the panel. Pure functions, any thread (a random source belongs to one thread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nvx {

// A number drawn evenly from 0..bound-1.
using RandomSource = std::function<unsigned(unsigned bound)>;
// A generator seeded once from std::random_device.
RandomSource SeededRandomSource();

// "   15 мин": how the period labels show minutes.
std::string MinutesText(std::uint32_t minutes);
// The first decimal number in a label ("   15 мин" gives 15); nothing when it holds none.
std::optional<std::uint32_t> FirstNumberIn(const std::string& text);
// The first signed decimal number in a text ("Погрешность -1200" gives -1200).
std::optional<long long> FirstSignedNumberIn(const std::string& text);

// The battery report schedule as the page's lists hold it.
struct BatteryReport {
    int minute = 0; // 0..59
    int hour = 0;   // 0..23
    int days = 1;   // 1..14
    bool operator==(const BatteryReport&) const = default;
};
// "+du" as read: minutes at positions 1-2 (60 or more shows 0), the hour at 3-4 (24 or more shows
// 12), the days from position 6 (0 or above 14 shows 1). Nothing when those are not hexadecimal.
std::optional<BatteryReport> DecodeBatteryReport(const std::string& value);
// The value of "+du=" from the lists' texts: minute (0 when not a number), hour (12), days (1, also
// for a number of no item).
std::string EncodeBatteryReport(const std::string& minuteText, const std::string& hourText,
                                const std::string& daysText);

// Eight hexadecimal digits drawn from 0..E: the code never holds F.
std::string NewRadioSystemCode(const RandomSource& random);

} // namespace nvx
