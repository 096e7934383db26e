// The antenna frequencies of the general settings page: the numbers of the fields and the answer
// (unit), the deviation rule, the write with its read-back and the general read that includes it
// only while the group is shown (pty).
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "core/IniFile.h"
#include "core/PageBaseOps.h"
#include "device/PageDirectory.h"
#include "pages/f_common.h"
#include "radio/AntennaFrequencies.h"

using namespace nvx;
using namespace nvx::test;

namespace {

using Lines = std::vector<std::string>;

// Writes the showFreq switch to a temporary settings file and applies it before Open, so the
// frequency group is shown or hidden from the start.
class GeneralPage : public PanelPageDriver<TformCommon> {
public:
    explicit GeneralPage(bool shown, const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kGeneral, arguments)
    {
        IniFile switches(::testing::TempDir() + "antenna-switches.ini");
        switches.WriteString("formCommon", "showFreq", shown ? "1" : "0");
        page().ApplyProgramSwitches(switches);
        Open();
    }
    // Reads the emulator's stored value; operator[] yields an empty string for a name never set.
    std::string store(const std::string& name) { return sim.state()[name]; }
};

} // namespace

TEST(AntennaFrequencies, FieldsAndAnswers)
{
    // The four two-digit fields join into decimal digits, giving 25 99 85 00 = 25998500; any
    // one-digit field gives an empty result.
    EXPECT_EQ(FrequencyOf("25", "99", "85", "00"), 25998500u);
    EXPECT_FALSE(FrequencyOf("25", "99", "8", "00")) << "a field of one digit is no frequency";
    // Expects two 8-digit hex words joined by a comma: 0x018CB4A4 = 25998500 and 0x018CAD94 =
    // 25996692. Text around the pair is allowed, but one word, a 7-digit word or non-hex
    // characters fail.
    EXPECT_EQ(ReadBackFrequencies("018CB4A4,018CAD94"),
              (std::pair<std::uint32_t, std::uint32_t>{25998500, 25996692}));
    EXPECT_EQ(ReadBackFrequencies("F:018CB4A4,018CB4A4 OK")->first, 25998500u);
    EXPECT_FALSE(ReadBackFrequencies("018CB4A4"));
    EXPECT_FALSE(ReadBackFrequencies("018CB4A4,018CB4A"));
    EXPECT_FALSE(ReadBackFrequencies("018CB4AZ,018CB4A4")) << "word characters that are not hexadecimal";
}

TEST(AntennaFrequenciesPty, WriteSendsBothAntennasCorrectedAndReadsThemBack)
{
    GeneralPage g(true);
    ASSERT_TRUE(g.connected);
    FormModel& f = g.form();
    // Setting the fields on the model updates the deviation label at once, and selecting item 1 of
    // ComboBox3 forces Edit9 to "00".
    f.setText("Edit2", "80"); // reference 25998000: 500 below the nominal
    EXPECT_EQ(f.text("Label9"), "Погрешность -500");
    f.setText("Edit6", "90");
    f.setText("Edit10", "70");
    SelectComboItem(f, "ComboBox3", 1);
    EXPECT_EQ(f.text("Edit9"), "00") << "26 MHz is followed by 00";
    SelectComboItem(f, "ComboBox3", 0);
    ASSERT_TRUE(g.Run([&] { f.trigger("Button1"); }));

    // The write sends +Freq= twice and then +Freq? to read back. The labels then show the decimal
    // digits of 0x018CB4A4 = 25998500 and 0x018CACD4 = 25996500, in blue.
    const Lines expected{"+Freq=018CB4A4,018CACD4", "+Freq=018CB4A4,018CACD4", "+Freq?"};
    EXPECT_EQ(g.Sent(), expected);
    EXPECT_EQ(g.store("Freq"), "018CB4A4,018CACD4");
    const std::pair<const char*, const char*> readBack[] = {
        {"Label7", "25"},  {"Label10", "99"}, {"Label11", "85"}, {"Label12", "00"},
        {"Label16", "25"}, {"Label15", "99"}, {"Label14", "65"}, {"Label13", "00"}};
    for (const auto& [label, text] : readBack) {
        EXPECT_EQ(f.text(label), text) << label;
        EXPECT_EQ(f.get(label).fontColor, "clBlue") << label;
    }
}

TEST(AntennaFrequenciesPty, RefusedOrIncompleteWritesSendNothingFurther)
{
    // When the panel refuses the write, no read-back follows. A one-digit field stops the write
    // before any +Freq command goes out.
    GeneralPage refused(true, {"--reject", "+Freq="});
    ASSERT_TRUE(refused.connected);
    ASSERT_TRUE(refused.Run([&] { refused.form().trigger("Button1"); }));
    EXPECT_EQ(refused.Count("+Freq?"), 0);
    EXPECT_TRUE(refused.LogHas("Ошибка при записи частот антенн!"));

    GeneralPage incomplete(true);
    ASSERT_TRUE(incomplete.connected);
    incomplete.form().setText("Edit6", "9");
    ASSERT_TRUE(incomplete.Run([&] { incomplete.form().trigger("Button1"); }));
    EXPECT_EQ(incomplete.SentStartingWith({"+Freq"}), Lines{});
    EXPECT_TRUE(incomplete.LogHas("Частоты антенн заданы не полностью"));
}

TEST(AntennaFrequenciesPty, GeneralReadTakesThemOnlyWhileShown)
{
    // With the group shown, the general read sends two +Freq commands and the button adds one
    // more; with the group hidden, neither sends any.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        GeneralPage g(shown);
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        EXPECT_EQ(g.SentStartingWith({"+Freq"}).size(), shown ? 2u : 0u);
        ASSERT_TRUE(g.Run([&] { g.form().trigger("Button1"); }));
        EXPECT_EQ(g.SentStartingWith({"+Freq"}).size(), shown ? 3u : 0u)
            << "the hidden group's button does nothing";
    }
}
