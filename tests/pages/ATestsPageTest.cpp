// The system events page without a line: autotest times, the additional period and its items,
// the mains delay and hours rules, and the delay cap from the settings file.
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "pages/ATestsWire.h"
#include "pages/f_ATests.h"

using namespace nvx;

using Times = std::array<int, kAutotests>;

// The count says how many two-digit items to take; the rest stay 0, and a count of 0 gives all
// zeros even for "xx". It fails on an item above the maximum (24 > 23), too few items, a one-digit
// item or a non-digit.
TEST(ATestsWire, AutotestTimesTakeAsManyItemsAsAutotests)
{
    EXPECT_EQ(DecodeAutotestTimes("08 20 17", 2, 23), (Times{8, 20, 0}));
    EXPECT_EQ(DecodeAutotestTimes("08 20 17", 3, 23), (Times{8, 20, 17}));
    EXPECT_EQ(DecodeAutotestTimes("xx", 0, 23), (Times{0, 0, 0}));
    EXPECT_EQ(DecodeAutotestTimes("05", 1, 59), (Times{5, 0, 0}));
    for (auto [value, count] : {std::pair{"08 24 00", 2}, {"08", 2}, {"8 20", 1}, {"0k 20", 1}})
        EXPECT_FALSE(DecodeAutotestTimes(value, count, 23).has_value()) << value << "/" << count;
}

TEST(ATestsWire, PeriodItemsAndBack)
{
    // 0x96 = 150 minutes = 2 hours plus item 6 of 5-minute steps, and 151 rounds down to the same
    // items. ItemsToPeriod gives 2 * 60 + 6 * 5 = 150 back.
    EXPECT_EQ(PeriodToItems(0x0618), (PeriodItems{24, 0})) << "1560 minutes select 24 hours";
    EXPECT_EQ(PeriodToItems(0x0096), (PeriodItems{2, 6}));
    EXPECT_EQ(PeriodToItems(0x0097), (PeriodItems{2, 6})) << "151 minutes show as 2:30";
    EXPECT_EQ(ItemsToPeriod({2, 6}), 0x96u);
}

TEST(ATestsWire, MainsDelayNeverExceedsThirtyNorTheCap)
{
    // The delay is clamped to min(30, cap) and printed with two digits; empty or non-numeric text
    // gives "01". The hours field caps at 254, and empty or non-numeric text gives "0".
    for (auto [typed, cap, shown] : {std::tuple{"45", 255, "30"}, {"0", 255, "01"}, {"", 255, "01"},
                                     {"7", 255, "07"}, {"300", 255, "30"}, {"300", 20, "20"},
                                     {"25", 20, "20"}, {"1 ", 255, "10"}, {"ab", 255, "01"}})
        EXPECT_EQ(NormaliseMainsDelay(typed, cap), shown) << typed << " cap " << cap;
    for (auto [typed, shown] : {std::pair{"300", "254"}, {"12", "12"}, {"", "0"}, {"1a", "0"}})
        EXPECT_EQ(NormaliseAutotestHours(typed), shown) << typed;
}

TEST(ATestsPageRules, TheDelayFieldSettlesUnderTheCapOfTheSettingsFile)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformATests page{device};
    // The field rule applies on setText, so 45 already reads 30. A minDelay of 12 from the
    // settings lowers the cap, and ApplyProgramSwitches re-settles the current value to 12.
    page.Form().setText("ewi", "45");
    EXPECT_EQ(page.Form().text("ewi"), "30");
    IniFile settings("/nonexistent/current.ini");
    settings.WriteString("formATests", "minDelay", "12");
    page.ApplyProgramSwitches(settings);
    EXPECT_EQ(page.Form().text("ewi"), "12");
    page.Form().setText("caa", "999");
    EXPECT_EQ(page.Form().text("caa"), "254");
}
