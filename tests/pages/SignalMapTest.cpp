// The radio signal map: what a sensor's words paint (unit), and the test step, its half choice,
// its exits and the battery column against the panel emulator (pty), with the timer rules.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "radio/SignalMapWire.h"
#include "radio/dbn.h"

using namespace nvx;
using namespace nvx::test;

namespace {

using Lines = std::vector<std::string>;

struct Row {
    std::string main, tamper, loop, attenuation, text;
};

// The fills and attenuation text a row of the first half gets from its two words.
Row Painted(const std::string* status, const std::string* signal)
{
    std::string error;
    Row row;
    for (const CellPaint& cell : PaintSensorRow(1, 1, 1, status, signal, error)) {
        // Indexed by the cell's column: 1 is main, 2 tamper, 3 loop and 5 attenuation, while the
        // colours of columns 0 and 4 are dropped.
        std::string* fill[] = {nullptr, &row.main, &row.tamper, &row.loop, nullptr, &row.attenuation};
        if (cell.colour && fill[cell.column])
            *fill[cell.column] = *cell.colour;
        // Only column 5 carries text, such as "-85" or "Нет сигнала".
        if (cell.column == 5 && cell.text)
            row.text = *cell.text;
    }
    return row;
}

// Drives the signal table page over the panel emulator. The constructor opens the page, so a test
// can check connected right away, and each Step is one timer tick run through the driver.
class SignalMap : public PanelPageDriver<TForm3> {
public:
    explicit SignalMap(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kSignalTable, arguments)
    {
        Open();
    }
    bool Step()
    {
        return Run([this] { page().TimerTick(); });
    }
    std::string fill(int column, int row)
    {
        // cellColors is keyed by {row, column}, the reverse of this method's argument order. A
        // cell that was never painted gives "".
        const auto colours = form().get("RzStringGrid1").cellColors;
        const auto found = colours.find({row, column});
        return found == colours.end() ? "" : found->second;
    }
    // cells is indexed by row first, then column.
    std::string cell(int column, int row) { return form().get("RzStringGrid1").cells[row][column]; }
};

// Builds count words joined by single blanks, each a two-digit uppercase hex index from 1 followed
// by value. For example, Words(3, "05") is "0105 0205 0305", and the sixteenth word of Words(16,
// "05") is "1005".
std::string Words(int count, const std::string& value)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%02X", i);
        text += (i > 1 ? " " : "") + std::string(word) + value;
    }
    return text;
}

} // namespace

// Each case gives a status word and a signal word, both led by the index 01 as Words builds them,
// and the row they should paint.
TEST(SignalMapWire, SensorWordsPaintTheirCells)
{
    struct Case {
        const char* status;
        const char* signal;
        Row row;
    };
    const Case cases[] = {
        {"0105", "0185", {"clRed", "clLime", "clRed", "clOrange", "-85"}},
        {"0100", "01185", {"clLime", "clLime", "clLime", "clOrange", "-85"}},
        {"0102", "0191", {"clLime", "clRed", "clLime", "clRed", "-91"}},
        {"0100", "0180", {"clLime", "clLime", "clLime", "clLime", "-80"}},
        {"0100", "0101", {"clGray", "clGray", "clGray", "clGray", "Нет сигнала"}},
        {"0107", "0100", {"", "", "", "clWhite", " "}},
        {"0100", "01311", {"clLime", "clLime", "clLime", "", "-211"}}, // above 200: the fill stays
    };
    // SCOPED_TRACE adds the two words to any failure, so a failing case can be told apart from the
    // others.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.signal);
        const std::string status = c.status, signal = c.signal;
        const Row row = Painted(&status, &signal);
        EXPECT_EQ(row.main, c.row.main);
        EXPECT_EQ(row.tamper, c.row.tamper);
        EXPECT_EQ(row.loop, c.row.loop);
        EXPECT_EQ(row.attenuation, c.row.attenuation);
        EXPECT_EQ(row.text, c.row.text);
    }
    // A word the answer does not hold is no data, like attenuation 0.
    const std::string status = "0105";
    // A null signal word paints no main fill and turns the attenuation cell white, as "0100" does
    // in the sixth case.
    const Row missing = Painted(&status, nullptr);
    EXPECT_EQ(missing.main, "");
    EXPECT_EQ(missing.attenuation, "clWhite");

    std::string error;
    const std::string garbled = "01k5", signal = "0150";
    PaintSensorRow(1, 1, 1, &garbled, &signal, error);
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the prefix.
    EXPECT_EQ(error.rfind("Ошибка в расшифровке: ", 0), 0u);
}

// Flag '1' gives red and '0' gives lime. Gray and white attenuation fills pass through unchanged,
// and a missing flag gives white.
TEST(SignalMapWire, BatteryFollowsFlagUnlessTheRowHasNoSignalOrData)
{
    EXPECT_EQ(BatteryColour('1', "clLime"), "clRed");
    EXPECT_EQ(BatteryColour('0', "clOrange"), "clLime");
    EXPECT_EQ(BatteryColour('1', "clGray"), "clGray");
    EXPECT_EQ(BatteryColour('0', "clWhite"), "clWhite");
    EXPECT_EQ(BatteryColour(std::nullopt, "clLime"), "clWhite") << "a short +dr answer is no data";
}

// The dr string is 32 characters, with '1' at index 0 and index 16, so sensors 1 and 17 report a
// low battery. Columns 6 to 11 repeat columns 0 to 5 for the second half, so row 16 of column 6
// shows sensor 32.
TEST(SignalMapPty, StepsPollBothHalvesThenAlternate)
{
    SignalMap m({"--version", "14.10.42", "--set", "sz1=" + Words(16, "05"), "--set",
                 "sz3=" + Words(16, "85"), "--set",
                 "dr=1" + std::string(15, '0') + "1" + std::string(15, '0')});
    ASSERT_TRUE(m.connected);
    ASSERT_TRUE(m.Step());
    // The first step polls both halves, then +dr; the steps after it alternate between the second
    // and the first half.
    EXPECT_EQ(m.Sent(), (Lines{"+sz1", "+sz3", "+sz2", "+sz4", "+dr"}));
    EXPECT_EQ(m.cell(0, 1), "1");
    EXPECT_EQ(m.cell(6, 16), "32");
    EXPECT_EQ(m.fill(1, 1), "clRed");
    EXPECT_EQ(m.fill(2, 1), "clLime");
    EXPECT_EQ(m.fill(3, 1), "clRed");
    EXPECT_EQ(m.cell(5, 3), "-85");
    EXPECT_EQ(m.fill(5, 3), "clOrange");
    // Row 3 of the second half (sensor 19) shows -60 although sz4 was not set.
    EXPECT_EQ(m.cell(11, 3), "-60");
    EXPECT_EQ(m.fill(4, 1), "clRed") << "sensor 1's battery is low";
    EXPECT_EQ(m.fill(10, 1), "clRed") << "sensor 17's battery is low";
    EXPECT_EQ(m.fill(4, 2), "clLime");

    ASSERT_TRUE(m.Step());
    EXPECT_EQ(m.Sent(), (Lines{"+sz2", "+sz4", "+dr"}));
    ASSERT_TRUE(m.Step());
    EXPECT_EQ(m.Sent(), (Lines{"+sz1", "+sz3", "+dr"}));

    // Restarting the read resets Steps to 0, so the next tick polls both halves again.
    m.d.session.ReadPageCommand(); // does nothing here but start over with both halves
    ASSERT_TRUE(m.d.WaitForJob());
    EXPECT_EQ(m.page().Steps(), 0);
    ASSERT_TRUE(m.Step());
    EXPECT_EQ(m.Sent(), (Lines{"+sz1", "+sz3", "+sz2", "+sz4", "+dr"}));
}

// The firmware 14.10.41 is below 42, so no +dr is sent and both battery columns stay white on
// every row checked.
TEST(SignalMapPty, BeforeFirmware42TheBatteryColumnIsWhite)
{
    SignalMap m({"--version", "14.10.41"});
    ASSERT_TRUE(m.connected);
    ASSERT_TRUE(m.Step());
    EXPECT_EQ(m.Count("+dr"), 0);
    for (int row : {1, 16}) {
        EXPECT_EQ(m.fill(4, row), "clWhite");
        EXPECT_EQ(m.fill(10, row), "clWhite");
    }
}

// Each simulator control forces one exit: short signal answers give condition 1, a refused +sz2
// gives condition 2, and an sz4 of only 9 words gives condition 3.
TEST(SignalMapPty, ShortAnswersEndTheStepWithTheirCondition)
{
    SignalMap m;
    ASSERT_TRUE(m.connected);
    m.sim.control("signal-short on");
    ASSERT_TRUE(m.Step());
    EXPECT_TRUE(m.LogHas("Выход по условию 1"));
    EXPECT_EQ(m.Sent(), (Lines{"+sz1", "+sz3"}));
    EXPECT_EQ(m.page().Steps(), 1) << "the next step polls the other half";
    EXPECT_EQ(m.cell(0, 1), "") << "nothing was painted";

    m.sim.control("signal-short off");
    m.sim.control("reject +sz2");
    ASSERT_TRUE(m.Step());
    EXPECT_TRUE(m.LogHas("Выход по условию 2"));

    m.sim.control("unreject +sz2");
    m.sim.control("set sz4 " + Words(9, "50"));
    // Step 2 polls the first half; step 3 polls the second half and meets the short sz4.
    ASSERT_TRUE(m.Step()); // step 2: the first half, fine
    ASSERT_TRUE(m.Step());
    EXPECT_TRUE(m.LogHas("Выход по условию 3"));
}

TEST(SignalMapPty, ChangingReadingsRepaintTheMap)
{
    SignalMap m;
    ASSERT_TRUE(m.connected);
    // Steps 1 and 3 both poll the first half, so cell (5, 1) is repainted from a new reading in
    // between.
    m.sim.control("signal-varies on");
    ASSERT_TRUE(m.Step());
    const std::string before = m.cell(5, 1);
    ASSERT_TRUE(m.Step());
    ASSERT_TRUE(m.Step());
    EXPECT_NE(m.cell(5, 1), before);
}

// The timer runs only while the switch is on, CheckBox1 is checked, the page is shown and the link
// is connected; each condition is toggled here in turn.
TEST(SignalMapPty, TimerRunsOnlyWhileShownConnectedAndSwitchedOn)
{
    SignalMap m;
    ASSERT_TRUE(m.connected);
    FormModel& f = m.form();
    EXPECT_TRUE(f.enabled("Button1")) << "the connect enables the switch";
    EXPECT_FALSE(f.enabled("Timer1"));
    EXPECT_FALSE(m.d.session.MainForm().enabled("tbtnRead"));

    f.trigger("Button1");
    EXPECT_EQ(f.text("Button1"), "Выключить автоматическое обновление");
    EXPECT_TRUE(f.enabled("Timer1"));
    f.setChecked("CheckBox1", false);
    EXPECT_FALSE(f.enabled("Timer1"));
    f.setChecked("CheckBox1", true);
    EXPECT_TRUE(f.enabled("Timer1"));

    m.d.session.SelectPage(page_id::kGeneral);
    EXPECT_FALSE(f.enabled("Timer1")) << "leaving the page stops it";
    m.page().TimerTick();
    // Job() stays 0, so a tick for a page that is not shown queues no poll.
    EXPECT_EQ(m.d.session.Link()->Job(), 0) << "a tick for a page not shown polls nothing";
    m.d.session.SelectPage(page_id::kSignalTable);
    EXPECT_TRUE(f.enabled("Timer1"));

    m.d.session.Disconnect();
    EXPECT_FALSE(f.enabled("Timer1"));
    EXPECT_FALSE(f.enabled("Button1"));
    // The text is compared as it stands, double blank included.
    EXPECT_EQ(f.text("Button1"), "Включить  автоматическое обновление");
}
