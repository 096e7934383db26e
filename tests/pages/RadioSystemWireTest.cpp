// The radio system's encodings without a line: the battery report schedule, the radio system
// code, the label numbers and the panel's answers to a keypad learn command.
#include <gtest/gtest.h>

#include <set>

#include "radio/RadioSystemWire.h"
#include "radio/keyboard.h"

using namespace nvx;

TEST(RadioSystemWire, BatteryReportReadsWithItsFallbacks)
{
    struct Case {
        const char* value;
        BatteryReport report;
    };
    // Fields out of range fall back to fixed values: minute 3C (60) becomes 0, hour 18 hex (24)
    // becomes 12, and days 00 or 0F become 1. "00170E" shows that hour 23 and 14 days are kept.
    for (const Case& c :
         {Case{"1E0903", {30, 9, 3}}, Case{"3C0903", {0, 9, 3}}, Case{"1E1803", {30, 12, 3}},
          Case{"1E0900", {30, 9, 1}}, Case{"1E090F", {30, 9, 1}}, Case{"00170E", {0, 23, 14}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DecodeBatteryReport(c.value), c.report);
    }
    // An empty, short or non-hex value gives no report at all.
    for (const char* bad : {"", "1E09", "1EX903", "1E0G03"})
        EXPECT_FALSE(DecodeBatteryReport(bad)) << bad;
}

TEST(RadioSystemWire, BatteryReportWritesMinuteHourDays)
{
    EXPECT_EQ(EncodeBatteryReport("30", "9", "3"), "1E0903");
    // Fields that are not numbers are written as minute 0, hour 12 and one day.
    EXPECT_EQ(EncodeBatteryReport("", "x", ""), "000C01") << "minute 0, hour 12, one day when not numbers";
}

TEST(RadioSystemWire, SystemCodeNeverHoldsF)
{
    // A source that runs through every number it may give: each of the 15 digits comes, F never.
    unsigned next = 0;
    std::set<char> digits;
    for (int i = 0; i < 4; ++i)
        for (char c : NewRadioSystemCode([&next](unsigned bound) { return next++ % bound; }))
            digits.insert(c);
    EXPECT_EQ(digits.size(), 15u);
    EXPECT_FALSE(digits.count('F'));
    // A source that always gives its largest number yields all E.
    EXPECT_EQ(NewRadioSystemCode([](unsigned bound) { return bound - 1; }), "EEEEEEEE");

    // Two hundred seeded codes are each checked for length 8 and the absence of F.
    const RandomSource seeded = SeededRandomSource();
    for (int i = 0; i < 200; ++i) {
        const std::string code = NewRadioSystemCode(seeded);
        ASSERT_EQ(code.size(), 8u);
        ASSERT_EQ(code.find('F'), std::string::npos) << code;
    }
}

TEST(RadioSystemWire, NumbersInLabels)
{
    // MinutesText puts three spaces before the number. FirstNumberIn reads the first run of digits
    // and gives nothing when there is none.
    EXPECT_EQ(MinutesText(15), "   15 мин");
    EXPECT_EQ(FirstNumberIn("   15 мин"), 15u);
    EXPECT_FALSE(FirstNumberIn("   мин"));
    EXPECT_EQ(FirstSignedNumberIn("Погрешность -1200"), -1200);
    EXPECT_EQ(FirstSignedNumberIn("Погрешность 300"), 300);
    EXPECT_FALSE(FirstSignedNumberIn("Погрешность"));
}

TEST(KeypadLearnAnswer, ReadsTheOutcomes)
{
    using State = KeypadLearnAnswer::State;
    struct Case {
        const char* collected;
        int slot;
        State state;
        int keypad;
    };
    // Each case is the text collected after a learn command and the slot it was sent for. A keypad
    // number of 0 means the answer names no keypad.
    for (const Case& c :
         {Case{"+L1=1\r", 1, State::Searching, 0}, Case{"+L1=1\rk01\r\n", 1, State::Found, 2},
          Case{"+L0=0\rk6\r\n", 0, State::NotFound, 0},
          Case{"+L0=0\r05RESETADD\r\n", 0, State::AlreadyEnrolled, 6},
          Case{"RESETADD", 2, State::AlreadyEnrolled, 1}, Case{"+L0=0\rERR\r\n", 0, State::Refused, 0}}) {
        SCOPED_TRACE(c.collected);
        const KeypadLearnAnswer answer = ReadKeypadLearn(c.collected, c.slot);
        EXPECT_EQ(answer.state, c.state);
        EXPECT_EQ(answer.keypad, c.keypad);
    }
}
