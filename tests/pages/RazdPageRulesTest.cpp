// The partitions page's rules on its model and on the pages it reaches (interface thread): the
// fire and 24-hour flags, number fields, the exit-delay warning, the start-up load, the
// defaults and the column switches.
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "core/PageBaseOps.h"
#include "device/PageDirectory.h"
#include "radio/f_Bibelot.h"
#include "radio/f_Radio.h"
#include "pages/f_Razd.h"
#include "shell/Session.h"

using namespace nvx;

namespace {

// Each test gets a fresh session whose partitions page has already had its start-up load, so every
// rule below is live from the first setText.
class RazdPageRules : public ::testing::Test {
protected:
    RazdPageRules() { page().LoadState(ini); }  // the start-up load turns the rules on

    // The page is looked up through the session on every call, so rules that reach other pages act
    // on the same set of pages the session holds.
    TformRazd& page() { return *dynamic_cast<TformRazd*>(session.Page(page_id::kPartitions)); }
    FormModel& form() { return page().Form(); }

    Session session;
    // Nothing is written to this ini before the constructor's load, so no field starts from a
    // loaded value.
    IniFile ini{"/nonexistent/razd-rules.ini"};
};

}  // namespace

TEST_F(RazdPageRules, TwentyFourHourLocksFireOk2AndExitDelayAndShortensAnEndlessSiren)
{
    // The test name calls 255 an endless siren. Once partition 2 turns 24-hour, the rule lowers it
    // by one to 254.
    form().setText("etSyr", "255");
    form().setText("meIN2", "060");
    form().setChecked("ko2", true);
    // The flag is set last so that one change shows every effect at once: the armed state text,
    // the fire and cancel-button flags cleared and locked, and the exit delay forced to 000 and
    // locked.
    form().setChecked("cb24h2", true);

    EXPECT_EQ(form().text("etState2"), "Под охраной");
    EXPECT_FALSE(form().enabled("cbFire2"));
    EXPECT_FALSE(form().checked("ko2"));
    EXPECT_FALSE(form().enabled("ko2"));
    EXPECT_EQ(form().text("meIN2"), "000");
    EXPECT_FALSE(form().enabled("meIN2"));
    EXPECT_EQ(form().text("etSyr"), "254");
    EXPECT_TRUE(page().IsTwentyFourHour(2));
    EXPECT_TRUE(form().enabled("meIN1")) << "other partitions untouched";

    // Turning the flag off lifts the three locks and puts the state text back to the disarmed one.
    form().setChecked("cb24h2", false);
    EXPECT_EQ(form().text("etState2"), "Снято");
    EXPECT_TRUE(form().enabled("cbFire2"));
    EXPECT_TRUE(form().enabled("ko2"));
    EXPECT_TRUE(form().enabled("meIN2"));
}

TEST_F(RazdPageRules, FireClearsAndLocksTwentyFourHourAndEmptyLog)
{
    // The 24-hour and empty-log flags are set first so that the fire flag has something to clear.
    form().setChecked("cb24h3", true);
    form().setChecked("cbEmpty3", true);
    form().setChecked("cbFire3", true);

    EXPECT_FALSE(form().checked("cb24h3"));
    EXPECT_FALSE(form().enabled("cb24h3"));
    EXPECT_FALSE(form().checked("cbEmpty3"));
    EXPECT_FALSE(form().enabled("cbEmpty3"));
    EXPECT_EQ(form().text("etState3"), "Под охраной") << "the armed state outlasts the 24-hour flag's own rule";
    // Fire also forces this partition's exit delay to 000 and locks it, as the 24-hour flag does.
    EXPECT_EQ(form().text("meIN3"), "000");
    EXPECT_FALSE(form().enabled("meIN3"));

    // Dropping fire unlocks both flags and the exit delay again, and the state text returns to
    // disarmed because cb24h3 was cleared above.
    form().setChecked("cbFire3", false);
    EXPECT_TRUE(form().enabled("cb24h3"));
    EXPECT_TRUE(form().enabled("cbEmpty3"));
    EXPECT_EQ(form().text("etState3"), "Снято");
    EXPECT_TRUE(form().enabled("meIN3"));
}

// This test has no fixture, so the page is taken before any LoadState and its own rules are still
// off.
TEST(RazdPageStartUp, RulesWaitForTheStartUpLoadExceptTheOtherPagesEffects)
{
    Session session;
    auto& page = *dynamic_cast<TformRazd*>(session.Page(page_id::kPartitions));
    FormModel& keyfobs = session.Page(page_id::kKeyfobs)->Form();
    // Slot 1's box for partition 4 on the keyfob page.
    const std::string keyfobBox = TformBibelot::PartitionBoxName(1, 4);
    page.Form().setText("etSyr", "255");
    page.Form().setChecked("cb24h4", true);
    // Before the load, the siren time keeps 255 and fire stays enabled although cb24h4 is ticked.
    // Yet the keyfob box for partition 4 is already locked, so the effect on the other page does
    // not wait for the load.
    EXPECT_EQ(page.Form().text("etSyr"), "255");
    EXPECT_TRUE(page.Form().enabled("cbFire4"));
    ASSERT_TRUE(keyfobs.has(keyfobBox));
    EXPECT_FALSE(keyfobs.enabled(keyfobBox));

    IniFile ini("/nonexistent/razd-start.ini");
    // Partition 1 is loaded with both fire and 24-hour on. Fire wins, so cb24h1 comes back cleared
    // and locked while the state text stays armed.
    ini.WriteBool("formRazd", "cbFire1", true);
    ini.WriteBool("formRazd", "cb24h1", true);
    // Partition 2 is 24-hour only, so its fire flag is locked. Partition 3 was given nothing and
    // reads disarmed.
    ini.WriteBool("formRazd", "cb24h2", true);
    page.LoadState(ini);
    const FormModel& f = page.Form();
    EXPECT_TRUE(f.checked("cbFire1"));
    EXPECT_FALSE(f.checked("cb24h1"));
    EXPECT_FALSE(f.enabled("cb24h1"));
    EXPECT_EQ(f.text("etState1"), "Под охраной");
    EXPECT_FALSE(f.enabled("cbFire2"));
    EXPECT_EQ(f.text("etState2"), "Под охраной");
    EXPECT_EQ(f.text("etState3"), "Снято");
}

TEST_F(RazdPageRules, TwentyFourHourResetsSensorsOfThePartitionAndLocksItsKeyfobBoxes)
{
    // On the radio sensors page, row 1 is put in partition 5 and row 2 in partition 1, both with
    // delay item 3 and zone item 1, so only row 1 should be reset.
    FormModel& sensors = session.Page(page_id::kRadioSensors)->Form();
    FormModel& keyfobs = session.Page(page_id::kKeyfobs)->Form();
    // Stops the test before the loop below if the sensors page lacks the lists it works on.
    ASSERT_TRUE(sensors.has(TformRadio::DelayListName(1)));
    for (int row : {1, 2}) {
        SelectComboItem(sensors, TformRadio::PartitionListName(row), row == 1 ? 4 : 0);  // partitions 5 and 1
        SelectComboItem(sensors, TformRadio::DelayListName(row), 3);
        SelectComboItem(sensors, TformRadio::ZoneListName(row), 1);
    }
    // Slot 3's box for partition 5 is ticked so that the rule's clearing of it can be seen.
    keyfobs.setChecked(TformBibelot::PartitionBoxName(3, 5), true);

    // Making partition 5 24-hour resets the delay and zone of its sensors to item 0 and locks
    // partition 5's box in every keyfob slot, unticking the ticked one. Partition 4's boxes stay
    // enabled.
    form().setChecked("cb24h5", true);
    EXPECT_EQ(sensors.index(TformRadio::DelayListName(1)), 0);
    EXPECT_EQ(sensors.index(TformRadio::ZoneListName(1)), 0);
    EXPECT_EQ(sensors.index(TformRadio::DelayListName(2)), 3) << "a sensor of another partition keeps its delay";
    EXPECT_EQ(sensors.index(TformRadio::ZoneListName(2)), 1);
    for (int slot = 1; slot <= TformBibelot::kSlots; ++slot) {
        EXPECT_FALSE(keyfobs.enabled(TformBibelot::PartitionBoxName(slot, 5))) << slot;
        EXPECT_TRUE(keyfobs.enabled(TformBibelot::PartitionBoxName(slot, 4))) << slot;
    }
    EXPECT_FALSE(keyfobs.checked(TformBibelot::PartitionBoxName(3, 5)));

    form().setChecked("cb24h5", false);
    // Clearing the flag unlocks partition 5's keyfob box again.
    EXPECT_TRUE(keyfobs.enabled(TformBibelot::PartitionBoxName(3, 5)));
}

TEST_F(RazdPageRules, NumberFieldsExitDelayWarningAndUnlimitedEvents)
{
    // Values above the top are clamped, so 300 in eca reads back as 255.
    form().setText("eca", "300");
    EXPECT_EQ(form().text("eca"), "255");
    // A zero is raised to one and shown with two digits as 01.
    form().setText("MaskEdit1", "0");
    EXPECT_EQ(form().text("MaskEdit1"), "01");
    // These are boundary cases for the warning panel: it shows only for exit delays from 1 through
    // 120, not at 0 or at 121.
    for (auto [delay, warns] : {std::pair{"0", false}, {"1", true}, {"120", true}, {"121", false}}) {
        form().setText("meIN6", delay);
        EXPECT_EQ(form().visible("pnlWarning"), warns) << delay;
    }
    // An exit delay of 300 comes back through ExitDelayText as 254, the same top the siren time
    // gets under the 24-hour rule.
    form().setText("meIN6", "300");
    EXPECT_EQ(page().ExitDelayText(6), "254");

    // The unlimited-events box locks both the count field and its label, and unticking it enables
    // the field again.
    form().setChecked("cbWithoutLimit", true);
    EXPECT_FALSE(form().enabled("eca"));
    EXPECT_FALSE(form().enabled("lca"));
    form().setChecked("cbWithoutLimit", false);
    EXPECT_TRUE(form().enabled("eca"));
}

TEST_F(RazdPageRules, DefaultsAndThePreReadReset)
{
    // Every field is first moved away from its default so that SetDefaults has to change each one.
    // Item 0 of cbR4 differs from its default item 3.
    form().setText("eca", "100");
    form().setText("etSyr", "200");
    form().setText("MaskEdit1", "20");
    form().setChecked("cbSyr1", true);
    form().checkRadio("rb11");
    form().checkRadio("rb32");
    form().setChecked("cbSiren1", true);
    form().setChecked("cb24h2", true);
    form().setText("meIN3", "045");
    SelectComboItem(form(), "cbR4", 0);

    // SetDefaults also runs the rules: clearing cb24h2 brings partition 2 back to the disarmed
    // state text.
    page().SetDefaults();
    EXPECT_EQ(form().text("eca"), "010");
    EXPECT_EQ(form().text("etSyr"), "030");
    EXPECT_EQ(form().text("MaskEdit1"), "01");
    EXPECT_TRUE(form().checked("cbSyr1")) << "the cancel-button setting has no default";
    for (const char* on : {"rb14", "rb24", "rb34"})
        EXPECT_TRUE(form().checked(on)) << on;
    EXPECT_FALSE(form().checked("cbSiren1"));
    EXPECT_FALSE(form().checked("cb24h2"));
    EXPECT_EQ(form().text("etState2"), "Снято");
    EXPECT_EQ(form().text("meIN3"), "000");
    EXPECT_EQ(form().index("cbR4"), 3);

    // Fire on partition 1 locks its 24-hour, empty-log and exit-delay controls, which ClearForRead
    // must undo.
    form().setChecked("cbFire1", true);
    form().setChecked("cbSiren2", true);
    form().setText("meIN2", "090");
    // ClearForRead clears the fire and siren flags and the exit delays, and lifts the locks that
    // fire had set.
    page().ClearForRead();
    EXPECT_FALSE(form().checked("cbFire1"));
    EXPECT_TRUE(form().enabled("cb24h1"));
    EXPECT_TRUE(form().enabled("cbEmpty1"));
    EXPECT_FALSE(form().checked("cbSiren2"));
    EXPECT_EQ(form().text("meIN2"), "000");
    EXPECT_TRUE(form().enabled("meIN1"));
}

TEST_F(RazdPageRules, SwitchesShowTheirColumnsAndFirmwareTheFireSettings)
{
    // Only the PF and partition-number columns are switched on. The fire, quick and empty-log
    // columns stay hidden, as do their header labels.
    IniFile settings("/nonexistent/current.ini");
    settings.WriteString("formRazd", "showPF", "1");
    settings.WriteString("formRazd", "showRazd", "1");
    page().ApplyProgramSwitches(settings);
    EXPECT_TRUE(form().visible("pp3") && form().visible("lbColPF"));
    EXPECT_TRUE(form().visible("cbR3") && form().visible("lbColNumber"));
    EXPECT_FALSE(form().visible("cbFire3") || form().visible("lbColFire"));
    EXPECT_FALSE(form().visible("cbQuick13") || form().visible("cbEmpty3"));

    // The firmware version takes effect when the page is shown. Version 29 hides the fire group
    // and the first radio group while the third group stays; version 30 brings them back.
    session.Device().publishedVersion = 29;
    session.ShowPage(page());
    EXPECT_FALSE(form().visible("gbFire"));
    EXPECT_FALSE(form().visible("rb11"));
    EXPECT_TRUE(form().visible("rb31"));
    // Switching to the general page first makes the next ShowPage a real change of page.
    session.ShowPage(*session.Page(page_id::kGeneral));
    session.Device().publishedVersion = 30;
    session.ShowPage(page());
    EXPECT_TRUE(form().visible("gbFire"));
    EXPECT_TRUE(form().visible("rb21"));
}

TEST_F(RazdPageRules, ResistiveLoopsEnableFireFlagsExceptOnTwentyFourHourPartitions)
{
    // With false, the rows are reset with the fire flag locked.
    page().ResetPartitionRows(false);
    EXPECT_FALSE(form().enabled("cbFire1"));
    form().setChecked("cb24h2", true);

    // ApplyRules runs after EnableFireFlags so that partition 2, being 24-hour, has its fire flag
    // locked again.
    page().EnableFireFlags();
    page().ApplyRules();
    EXPECT_TRUE(form().enabled("cbFire1"));
    EXPECT_FALSE(form().enabled("cbFire2"));
    EXPECT_TRUE(page().IsTwentyFourHour(2));
}
