/*
 * Formats a count of seconds into day, hour, minute and second parts, and estimates the seconds
 * left of a transfer from the rate so far.
 */
#include "firmware/DurationText.h"

#include <cmath>

namespace nvx {

std::string DurationText(std::int64_t seconds)
{
    // Negative input reads as 0, giving "0 сек ".
    if (seconds < 0)
        seconds = 0;
    const std::int64_t days = seconds / 86400;
    const std::int64_t hours = seconds / 3600 % 24;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;
    std::string text;
    if (days > 0)
        text += std::to_string(days) + " сут ";
    if (days > 0 || hours > 0)
        text += std::to_string(hours) + " ч ";
    // Minutes appear once there is a full minute, even a zero count: 3603 gives "1 ч 0 мин 3 сек
    // ".
    if (seconds >= 60)
        text += std::to_string(minutes) + " мин ";
    return text + std::to_string(rest) + " сек ";
}

std::int64_t RemainingSeconds(double elapsedSeconds, int done, int total)
{
    if (done <= 0 || total <= done)
        return 0;
    // 30 s elapsed with 10 of 40 done gives 30 / 10 × 30 = 90.
    return std::llround(elapsedSeconds / done * (total - done));
}

} // namespace nvx
