#include <gtest/gtest.h>

#include "firmware/DurationText.h"

using namespace nvx;

TEST(DurationText, WritesTheLargestWholeUnitAndEverythingBelowIt)
{
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "0 сек "},
        {59, "59 сек "},
        {60, "1 мин 0 сек "},
        {3599, "59 мин 59 сек "},
        {3600, "1 ч 0 мин 0 сек "},
        {86400 + 3 * 60 + 4, "1 сут 0 ч 3 мин 4 сек "},
        {-5, "0 сек "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(DurationText, RemainingTimeScalesTheElapsedTimeByWhatIsLeft)
{
    EXPECT_EQ(RemainingSeconds(10.0, 1, 5), 40);
    EXPECT_EQ(RemainingSeconds(10.0, 3, 4), 3); // 3.33 rounds down
    EXPECT_EQ(RemainingSeconds(10.0, 4, 4), 0);
    EXPECT_EQ(RemainingSeconds(10.0, 0, 4), 0);
}
