// The radio sensors page and the enrolment dialog on their models, without a line: the zone and
// delay rules, the copy menu, the preparation for a read, defaults, state, and the dialog's choices.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/IniFile.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_Radio.h"

using namespace nvx;

namespace {

// Two type names, so that the same-type copy command can tell rows apart.
constexpr const char* kInfrared = "ИК \"Объемник\"";
constexpr const char* kContact = "СМК \"Геркон\"";

// Runs the page and its dialog on a device with no line attached, so only form logic and the
// page's rules run.
class RadioPageRules : public ::testing::Test {
protected:
    FormModel& form() { return page.Form(); }
    // Index of the item chosen in a list control, found by the control's name.
    int item(const std::string& list) { return form().index(list); }

    // A row as the read leaves it: type, caption and the three list items.
    void Row(int row, const std::string& type, SensorSettings settings = {}, bool enrolled = true)
    {
        form().setText(TformRadio::TypeFieldName(row), type);
        form().setText(TformRadio::ButtonName(row), enrolled ? "Удалить" : "Добавить");
        form().setIndex(TformRadio::PartitionListName(row), settings.partitionItem);
        form().setIndex(TformRadio::DelayListName(row), settings.delayItem);
        form().setIndex(TformRadio::ZoneListName(row), settings.zoneItem);
    }
    // Reads back the row's three list indices in SensorSettings order (partition, delay, zone),
    // the same order Row writes them.
    SensorSettings SettingsOf(int row)
    {
        return {item(TformRadio::PartitionListName(row)), item(TformRadio::DelayListName(row)),
                item(TformRadio::ZoneListName(row))};
    }
    // The user picks an item: the list changes, then its handler runs.
    void Choose(const std::string& list, int index)
    {
        // setIndex alone runs no handler; the trigger then fires it, as a user's pick would.
        form().setIndex(list, index);
        form().trigger(list);
    }
    void Popup(int row, const char* command)
    {
        // The menu acts on the row that SetPopupRow derives from a control's name, taken here from
        // the number label.
        page.SetPopupRow(TformRadio::NumberLabelName(row));
        form().trigger(command);
    }

    // Members are built in declaration order, so the queue, the device and the dialog exist before
    // the page that is given them.
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TformRadio page{device, dialog};
};

TEST_F(RadioPageRules, BuildsThirtyTwoRowsWithTheirLists)
{
    const Control delays = form().get("cbZ32");
    // Sixty-one delay items: index 1 is "4 сек" and index 60 is "240 сек"; the last row shows that
    // every row got its lists.
    ASSERT_EQ(delays.items.size(), 61u);
    EXPECT_EQ(delays.items[1], "4 сек");
    EXPECT_EQ(delays.items[60], "240 сек");
    EXPECT_EQ(form().get("cbR01").items, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(form().get("cbZn17").items, (std::vector<std::string>{"мгновенная", "входная", "проходная"}));
    for (const char* name : {"lbN1", "lbN32", "etT32", "btnAdd32"})
        EXPECT_TRUE(form().has(name)) << name;
    EXPECT_FALSE(form().enabled("btnAdd1"));  // until a connection is made
    EXPECT_FALSE(form().enabled("nInsert"));
}

TEST_F(RadioPageRules, ZoneRule)
{
    struct Case {
        const char* type;
        int zone;
        int delay;
        int wantZone;
        int wantDelay;
        bool zoneEnabled;
        bool partitionEnabled;
        bool delayEnabled;
    };
    const Case cases[] = {
        {kInfrared, 1, 0, 1, 1, true, true, true},       // an entry zone needs a delay: 4 s
        {kInfrared, 1, 7, 1, 7, true, true, true},
        {kInfrared, 0, 5, 0, 0, true, true, false},      // only an entry zone has a delay
        {kInfrared, 2, 3, 2, 0, true, true, false},
        {"Дымовой", 0, 0, 0, 0, false, true, false},     // a smoke sensor keeps its zone
        {"", 2, 0, 2, 0, true, false, false},            // no sensor, no partition
        {"Пожарный", 1, 5, 0, 0, false, true, false},    // fire sensors alarm at once
        {"ИПР", 2, 0, 0, 0, false, true, false},
    };
    // Each case first rewrites the whole of row 4, so no case depends on the one before it.
    for (const Case& c : cases) {
        Row(4, c.type, {2, c.delay, c.zone});
        page.ApplyZoneRule(4);
        EXPECT_EQ(item("cbZn04"), c.wantZone) << c.type << " zone " << c.zone;
        EXPECT_EQ(item("cbZ04"), c.wantDelay) << c.type << " zone " << c.zone;
        // The partition index stays at 2 in every case; only the zone, the delay and the enabled
        // states change.
        EXPECT_EQ(item("cbR04"), 2) << c.type;
        EXPECT_EQ(form().enabled("cbZn04"), c.zoneEnabled) << c.type;
        EXPECT_EQ(form().enabled("cbR04"), c.partitionEnabled) << c.type;
        EXPECT_EQ(form().enabled("cbZ04"), c.delayEnabled) << c.type << " zone " << c.zone;
    }
}

TEST_F(RadioPageRules, ZoneRuleOfAnyRowLocksEveryFireRow)
{
    Row(9, "ИПР", {0, 5, 1});
    Row(10, "Пожарный", {0, 0, 2});
    Row(11, kContact, {0, 5, 1});
    // The rule is applied to row 1, yet it reaches fire rows elsewhere on the page.
    page.ApplyZoneRule(1);
    EXPECT_EQ(SettingsOf(9), (SensorSettings{0, 0, 0}));
    EXPECT_EQ(SettingsOf(10), (SensorSettings{0, 0, 0}));
    EXPECT_FALSE(form().enabled("cbZ09") || form().enabled("cbZn09") || form().enabled("cbZn10"));
    // The contact sensor keeps an entry zone with a delay of 5; only fire types are reset.
    EXPECT_EQ(SettingsOf(11), (SensorSettings{0, 5, 1}));
}

TEST_F(RadioPageRules, UserChoicesRunTheRules)
{
    Row(3, kInfrared, {0, 0, 0});
    Choose("cbZn03", 1);  // entry: a delay of 4 s appears
    EXPECT_EQ(item("cbZ03"), 1);
    EXPECT_TRUE(form().enabled("cbZ03"));
    Choose("cbZ03", 5);
    EXPECT_EQ(item("cbZn03"), 1);
    Choose("cbZ03", 0);  // no delay: no longer an entry zone
    EXPECT_EQ(item("cbZn03"), 0);
    EXPECT_FALSE(form().enabled("cbZ03"));

    form().setIndex("cbZn03", 1);  // an entry zone without delay, then a partition choice
    form().setIndex("cbZ03", 0);
    // Any list's handler runs the whole rule for its row: picking a partition repairs the entry
    // zone that has no delay by giving it delay 1.
    Choose("cbR03", 4);
    EXPECT_EQ(item("cbZ03"), 1);
}

TEST_F(RadioPageRules, CopyMenuActsOnTheRowUnderTheMouse)
{
    // The row number comes from the digits at the end of the control's name: "lbN12" gives 12 and
    // "etT5" gives 5.
    page.SetPopupRow("lbN12");
    EXPECT_EQ(page.PopupRow(), 12);
    page.SetPopupRow("etT5");
    EXPECT_EQ(page.PopupRow(), 5);

    Row(1, kInfrared, {2, 3, 1});
    Row(2, kContact, {0, 0, 0});
    Row(3, kInfrared, {0, 0, 0});
    Row(4, "", {0, 0, 0}, false);

    // Copying from a free row leaves Insert disabled, so nothing is held to paste.
    Popup(4, "nCopy");  // a free row has nothing to copy
    EXPECT_FALSE(form().enabled("nInsert"));
    Popup(1, "nCopy");
    EXPECT_TRUE(form().enabled("nInsert"));
    Popup(2, "nInsert");
    EXPECT_EQ(SettingsOf(2), (SensorSettings{2, 3, 1}));
    // Pasting onto a free row changes nothing.
    Popup(4, "nInsert");
    EXPECT_EQ(SettingsOf(4), (SensorSettings{0, 0, 0}));

    // Row 2 is reset so the next two commands show which rows each one reaches.
    Row(2, kContact, {0, 0, 0});
    Popup(1, "N2");  // the same type only
    // N2 copies row 1 to row 3, which has the same infrared type, and leaves the contact sensor in
    // row 2 alone.
    EXPECT_EQ(SettingsOf(3), (SensorSettings{2, 3, 1}));
    EXPECT_EQ(SettingsOf(2), (SensorSettings{0, 0, 0}));
    // N3 reaches every enrolled row, whatever its type, and skips the free row 4.
    Popup(1, "N3");  // every sensor, never a free row
    EXPECT_EQ(SettingsOf(2), (SensorSettings{2, 3, 1}));
    EXPECT_EQ(SettingsOf(4), (SensorSettings{0, 0, 0}));
}

TEST_F(RadioPageRules, NumberLabelFollowsTheButtonCaption)
{
    EXPECT_EQ(form().get("lbN7").color, "clBtnFace");
    // Setting the caption alone recolours the label; no separate call is needed.
    form().setText("btnAdd7", "Удалить");
    EXPECT_EQ(form().get("lbN7").color, "clLime");
    form().setText("btnAdd7", "Добавить");
    EXPECT_EQ(form().get("lbN7").color, "clBtnFace");
}

TEST_F(RadioPageRules, ClearForReadFreesEveryRowAndShowsTheFirstTab)
{
    Row(20, kInfrared, {3, 4, 1});
    form().setIndex("PageControl1", 1);
    // ClearForRead also switches the page control back to its first tab.
    page.ClearForRead();
    EXPECT_EQ(form().index("PageControl1"), 0);
    EXPECT_EQ(form().text("etT20"), "");
    EXPECT_EQ(form().text("btnAdd20"), "Добавить");
    EXPECT_EQ(form().get("lbN20").color, "clBtnFace");
    EXPECT_EQ(SettingsOf(20), (SensorSettings{0, 0, 0}));
    EXPECT_FALSE(form().enabled("cbR20"));
}

TEST_F(RadioPageRules, DefaultsSetOnlyTheLists)
{
    // Row 6 is enrolled, with its delay list locked before the defaults are applied.
    Row(6, kInfrared, {3, 0, 2});
    form().setEnabled("cbZ06", false);
    page.SetDefaults();
    EXPECT_EQ(form().text("cbR06"), "1");
    EXPECT_EQ(form().text("cbZ06"), "4 сек");
    EXPECT_EQ(form().text("cbZn06"), "мгновенная");
    EXPECT_EQ(form().text("etT6"), kInfrared);
    EXPECT_EQ(form().text("btnAdd6"), "Удалить");
    // Defaults change only the list choices: the type, the button and the lock on the delay list
    // stay as they were.
    EXPECT_FALSE(form().enabled("cbZ06"));
}

TEST_F(RadioPageRules, StateKeepsTheEnrolmentRecord)
{
    // The process id in the file name keeps test runs at the same time from sharing a state file.
    const auto path = std::filesystem::temp_directory_path() / ("radio-state-" + std::to_string(::getpid()) + ".ini");
    Row(8, kContact, {1, 2, 1});
    {
        IniFile ini(path);
        page.SaveState(ini);
        ASSERT_TRUE(ini.Save());
    }
    TformRadio other(device, dialog);
    IniFile ini(path);
    ASSERT_TRUE(ini.Load());
    other.LoadState(ini);
    EXPECT_EQ(other.Form().text("btnAdd8"), "Удалить");
    EXPECT_EQ(other.Form().get("lbN8").color, "clLime");
    EXPECT_EQ(other.Form().text("etT8"), kContact);
    EXPECT_EQ(other.Form().index("cbZn08"), 1);
    // Row 9 was never enrolled, so the loaded state shows it free.
    EXPECT_EQ(other.Form().text("btnAdd9"), "Добавить");

    // A missing file loads as an empty state, which frees rows that were enrolled.
    IniFile empty(path.string() + ".missing");
    other.LoadState(empty);
    EXPECT_EQ(other.Form().text("btnAdd8"), "Добавить");
    std::filesystem::remove(path);
}

TEST_F(RadioPageRules, ShowingThePageAppliesTheZoneRuleToEveryRow)
{
    Row(30, "", {0, 4, 2}, false);
    // Making the form visible by its own name counts as showing the page.
    form().setVisible(form().name(), true);
    // Row 30 is free, so its delay is reset to 0 and its partition list is locked.
    EXPECT_EQ(item("cbZ30"), 0);
    EXPECT_FALSE(form().enabled("cbR30"));
}

TEST_F(RadioPageRules, ClicksDoNothingWithoutAConnection)
{
    form().setText("btnAdd2", "Удалить");
    bool asked = false;
    // The handler sets asked and returns true, so any question would be answered yes and would
    // leave a trace.
    page.SetConfirmation([&](const std::string&) { return asked = true; });
    form().trigger("btnAdd1");
    form().trigger("btnAdd2");
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(asked);
}

class MessageDialogRules : public ::testing::Test {
protected:
    FormModel& form() { return dialog.Form(); }
    // The switch goes into settings for a file that does not exist and is never saved;
    // ApplyProgramSwitches reads it from there.
    void SwitchAdvanced(bool on)
    {
        IniFile settings(std::filesystem::temp_directory_path() / "radio-no-such-settings.ini");
        settings.WriteBool("formMessage", "advanceAdd", on);
        dialog.ApplyProgramSwitches(settings);
    }

    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
};

TEST_F(MessageDialogRules, PlainSearchShowsTheMessageAndCancel)
{
    form().setText("lbType", "old");
    form().setText("btnOKCancel", "OK");
    // ShowSearch returns false here: the plain form is shown, not the advanced one.
    EXPECT_FALSE(dialog.ShowSearch("Идет поиск радиодатчика...", true));
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(form().text(form().name()), "Сообщение");
    EXPECT_EQ(form().text("lbMessage"), "Идет поиск радиодатчика...");
    EXPECT_EQ(form().text("lbType"), "");
    EXPECT_EQ(form().text("btnOKCancel"), "Отмена");
    EXPECT_FALSE(form().visible("RzPanel1"));
    EXPECT_FALSE(form().visible("RzPanel2"));

    form().trigger("btnOKCancel");  // closing without a connection cancels nothing
    EXPECT_FALSE(dialog.Visible());
    // abortState stays false, so closing the dialog raised no abort.
    EXPECT_FALSE(device.abortState);
}

TEST_F(MessageDialogRules, AdvancedFormOnlyWhenSwitchedOnAndOfferedByTheSensorsPage)
{
    SwitchAdvanced(true);
    // With the switch on, the advanced form still needs the second argument to be true; ShowSearch
    // returns true only when both hold.
    EXPECT_FALSE(dialog.ShowSearch("Идет поиск брелка...", false));
    EXPECT_FALSE(form().visible("RzPanel1"));
    EXPECT_TRUE(dialog.ShowSearch("Идет поиск радиодатчика...", true));
    EXPECT_TRUE(form().visible("RzPanel1"));
    SwitchAdvanced(false);
    EXPECT_FALSE(dialog.ShowSearch("Идет поиск радиодатчика...", true));
}

TEST_F(MessageDialogRules, PeriodChoice)
{
    SwitchAdvanced(true);
    dialog.ShowSearch("Идет поиск радиодатчика...", true);
    form().trigger("Button2");
    EXPECT_FALSE(form().visible("RzPanel1"));
    EXPECT_TRUE(form().visible("RzPanel2"));
    EXPECT_TRUE(dialog.PeriodChosen());
    // Choosing a period shows the second panel with "5" already in the field.
    EXPECT_EQ(form().text("Edit1"), "5");

    struct Case {
        const char* typed;
        bool left;  // else a key was released
        const char* shown;
    };
    // Leaving the field puts back "5" for "3" or an empty field but keeps "75" and "42"; releasing
    // a key keeps "3" and brings "75" down to "60".
    const Case cases[] = {{"3", true, "5"}, {"", true, "5"}, {"3", false, "3"},
                          {"75", false, "60"}, {"75", true, "75"}, {"42", true, "42"}};
    for (const Case& c : cases) {
        form().setText("Edit1", c.typed);
        if (c.left)
            dialog.PeriodFieldLeft();
        else
            dialog.PeriodKeyReleased();
        EXPECT_EQ(form().text("Edit1"), c.shown) << c.typed;
    }
    form().setText("Edit1", "12");
    // PeriodSeconds is read from the text of Edit1.
    EXPECT_EQ(dialog.PeriodSeconds(), 12);

    form().trigger("btnOKCancel");  // the period is chosen: the search starts, the dialog stays
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(form().visible("RzPanel2"));
    EXPECT_EQ(form().text("btnOKCancel"), "Отмена");

    // When the dialog is reopened and Button1 is picked, the earlier period choice is cleared.
    dialog.ShowSearch("Идет поиск радиодатчика...", true);
    form().trigger("Button1");  // standard settings: no period
    EXPECT_FALSE(dialog.PeriodChosen());
    EXPECT_FALSE(form().visible("RzPanel1"));
}

}  // namespace
