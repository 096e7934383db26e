// The smoke detector page: the pause list's texts (unit), its read and write against the panel
// emulator with the optional group and a refused pause (pty).
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "core/IniFile.h"
#include "core/PageBaseOps.h"
#include "device/PageDirectory.h"
#include "radio/f_fire.h"

using namespace nvx;
using namespace nvx::test;

namespace {

using Lines = std::vector<std::string>;

// Writes showCalibr into a temporary ini file and loads it before Open. This way the optional
// group is already shown or hidden when the page connects.
class SmokePage : public PanelPageDriver<TForm7> {
public:
    explicit SmokePage(const std::vector<std::string>& arguments = {}, bool extra = false)
        : PanelPageDriver(page_id::kSmokeDetector, arguments)
    {
        IniFile ini(::testing::TempDir() + "smoke-state.ini");
        ini.WriteString("Form7", "showCalibr", extra ? "1" : "0");
        page().LoadState(ini);
        Open();
    }
    // Reads a value as the emulated panel keeps it.
    std::string store(const std::string& name) { return sim.state()[name]; }
};

} // namespace

// Pause values count half seconds: 7 gives "3,5 сек" and 201 gives "100,5 сек". Parsing reverses
// this, so "60 сек" gives 120 and "вкл. постоянно" gives 0, while "сек" alone gives no value.
TEST(SmokeDetectorPause, ItemTextsAndValues)
{
    EXPECT_EQ(PauseItemText(7, ','), "3,5 сек");
    EXPECT_EQ(PauseItemText(7, '.'), "3.5 сек");
    EXPECT_EQ(PauseItemText(201, ','), "100,5 сек");
    EXPECT_EQ(PauseItemValue("3,5 сек"), 7);
    EXPECT_EQ(PauseItemValue("3.5 сек"), 7);
    EXPECT_EQ(PauseItemValue("60 сек"), 120);
    EXPECT_EQ(PauseItemValue("вкл. постоянно"), 0);
    EXPECT_FALSE(PauseItemValue("сек"));
}

TEST(SmokeDetectorPty, ReadSetsTheBoxesAndAddsAnUnknownPause)
{
    struct Case {
        const char* flags;
        bool led, buzzer;
    };
    // Bit 0 of i is the LED and bit 1 the buzzer. Each box starts opposite to the expected state,
    // so only the read can set it right.
    for (const Case& c :
         {Case{"0", false, false}, Case{"1", true, false}, Case{"2", false, true}, Case{"3", true, true}}) {
        SCOPED_TRACE(c.flags);
        SmokePage s({"--set", std::string("i=") + c.flags, "--set", "m=07"});
        ASSERT_TRUE(s.connected);
        s.form().setChecked("CheckBox1", !c.led);
        s.form().setChecked("CheckBox2", !c.buzzer);
        ASSERT_TRUE(s.Read());

        EXPECT_EQ(s.Sent(), (Lines{"+i", "+m"})) << "the hidden group is not read";
        EXPECT_EQ(s.form().checked("CheckBox1"), c.led);
        EXPECT_EQ(s.form().checked("CheckBox2"), c.buzzer);
        // m=07 is 3.5 s, which is not in the list, so the read adds it as a tenth item, written
        // with the locale's decimal separator.
        EXPECT_EQ(s.form().text("ComboBox1"), PauseItemText(7, LocaleDecimalSeparator()));
        EXPECT_EQ(s.form().get("ComboBox1").items.size(), 10u);
    }
}

TEST(SmokeDetectorPty, OptionalGroupIsReadWhenShown)
{
    // m=14 is hex for 20 half seconds, which the combo box shows as "10 сек".
    SmokePage s({"--set", "p=1A", "--set", "k=3C", "--set", "m=14"}, true);
    ASSERT_TRUE(s.connected);
    ASSERT_TRUE(s.Read());
    EXPECT_EQ(s.Sent(), (Lines{"+i", "+m", "+p", "+k"}));
    EXPECT_EQ(s.form().text("etKey"), "1A");
    EXPECT_EQ(s.form().text("Edit1"), "3C");
    EXPECT_EQ(s.form().text("ComboBox1"), "10 сек");
    EXPECT_EQ(s.form().get("Label2").fontColor, "clBlue");

    s.form().setText("etKey", "40");
    s.page().ThresholdFieldLeft();
    EXPECT_EQ(s.form().text("etKey"), "07");
}

TEST(SmokeDetectorPty, WriteMarksTheBoxesAndThePauseEachFromItsOwnExchange)
{
    // Runs once with the pause accepted and once with the emulator refusing +m=.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "pause refused" : "accepted");
        SmokePage s(refused ? Lines{"--reject", "+m="} : Lines{}, true);
        ASSERT_TRUE(s.connected);
        s.form().setChecked("CheckBox1", true);
        s.form().setChecked("CheckBox2", false);
        // The 5 s item writes 10 half seconds as hex "0A".
        SelectComboItem(s.form(), "ComboBox1", 2); // 5 s
        ASSERT_TRUE(s.Write());

        // +i=1 is LED on with buzzer off. Only i and m are sent, although the optional group is
        // shown.
        EXPECT_EQ(s.Sent(), (Lines{"+i=1", "+m=0A"})) << "threshold and coefficient are never written";
        EXPECT_EQ(s.form().get("CheckBox1").fontColor, "clBlue");
        EXPECT_EQ(s.form().get("CheckBox2").fontColor, "clBlue");
        // The boxes turn blue after the i exchange, while only the pause label follows its own m
        // exchange.
        EXPECT_EQ(s.form().get("lbPause").fontColor, refused ? "clRed" : "clBlue");
        EXPECT_EQ(s.LogHas("Ошибка при записи настроек дымового датчика!"), refused);
        EXPECT_EQ(s.store("i"), "1");
    }
}
