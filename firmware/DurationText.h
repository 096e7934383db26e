// Elapsed and remaining times of a firmware transfer as the update windows show them. Pure, any thread.
#pragma once

#include <cstdint>
#include <string>

namespace nvx {

// "2 мин 5 сек ", "1 ч 0 мин 3 сек ", "1 сут 2 ч 3 мин 4 сек ", "7 сек ".
std::string DurationText(std::int64_t seconds);

// elapsed / done * (total - done), to the nearest second; 0 before anything is done.
std::int64_t RemainingSeconds(double elapsedSeconds, int done, int total);

} // namespace nvx
