/*
 * Checks JudgeUpdate on the versions before, expected and after an update, with -1 meaning no
 * expected version.
 */
#include <gtest/gtest.h>

#include "firmware/UpdateVerdict.h"

using namespace nvx;

TEST(JudgeUpdate, TheNewFirmwareRunsOnlyWhenThePanelSaysSo)
{
    const struct {
        int before, expected, after;
        bool runs;
        const char* text;
    } cases[] = {
        {45, 46, 46, true, "Новая прошивка работает: панель сообщает версию 46."},
        {46, 46, 46, true, "Новая прошивка работает: панель сообщает версию 46."},
        {45, 46, 45, false,
         "ВНИМАНИЕ! Панель сообщает прежнюю версию прошивки 45: новая прошивка не работает."},
        {45, 46, 44, false, "ВНИМАНИЕ! Панель сообщает версию 44, а не 46: новая прошивка не работает."},
        {45, -1, 47, true, "Новая прошивка работает: панель сообщает версию 47."},
        {45, -1, 45, false,
         "ВНИМАНИЕ! Панель сообщает прежнюю версию прошивки 45: новая прошивка не работает."},
    };
    // With an expected version only a match runs, even one equal to the old; with -1, any change
    // from the old version runs.
    for (const auto& c : cases) {
        UpdateVerdict verdict = JudgeUpdate(c.before, c.expected, c.after);
        EXPECT_EQ(verdict.newFirmwareRuns, c.runs) << c.before << c.expected << c.after;
        EXPECT_EQ(verdict.text, c.text);
    }
}
