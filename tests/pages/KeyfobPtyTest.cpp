// The keyfobs page end to end: the shell, the link and the page against the emulated panel on a
// pty, checking the commands on the wire, the panel's store and what the page shows.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "core/IniFile.h"
#include "device/PageDirectory.h"
#include "radio/f_Bibelot.h"
#include "radio/f_MessageDlg.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

using Lines = std::vector<std::string>;

// Partitions as "+p" gives them: all disarmed with the siren on; partition 3 a 24-hour one.
constexpr const char* kThirdTwentyFourHour = "p=00001001E0 00001001E1 0000110002 00001001E3 00001001E4 00001001E5";

// The program connected to an emulated panel, showing the keyfobs page.
class KeyfobPage : public PanelPageDriver<TformBibelot> {
public:
    // Passes the test's arguments and a learn delay of 100 ms to the driver, then opens the
    // keyfobs page, so each test starts connected and on that page.
    explicit KeyfobPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kKeyfobs, arguments, {"--learn-delay-ms", "100"})
    {
        Open();
    }

    // The session's single message dialog, which the enrolment steps fill in.
    FormModel& dialog() { return d.session.MessageDialog().Form(); }
    std::string box(int slot, int p) { return TformBibelot::PartitionBoxName(slot, p); }
    // Reads one key from the emulated panel's store, such as b03 for slot 3 or l for the mode.
    std::string store(const std::string& name) { return sim.state()[name]; }
    // Triggers the slot's button inside Run and returns whether Run succeeded.
    bool Press(int slot) { return Run([this, slot] { form().trigger(TformBibelot::ButtonName(slot)); }); }
};

Lines EveryKeyfobQuery()
{
    Lines queries;
    // Slots go as two-digit upper-case hex in order, 0A for slot 10 up to 10 for slot 16.
    for (const char* slot : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E",
                             "0F", "10"})
        queries.push_back(std::string("+b") + slot);
    return queries;
}

}  // namespace

// A read must ask for partitions before any keyfob, then query all sixteen slots in order, and
// finally return the panel to mode 0.
TEST(KeyfobPty, ReadTakesPartitionsFirstThenFillsEverySlot)
{
    KeyfobPage k({"--set", "b02=0205", "--set", "b05=0500", "--set", "b0C=0C3F"});
    ASSERT_TRUE(k.connected);
    k.form().setText("btnAdd7", "Удалить");  // what the page showed before: gone after the read
    ASSERT_TRUE(k.Read());

    const Lines sent = k.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "+p") << "24-hour partitions are known before the keyfobs";
    EXPECT_EQ(k.SentStartingWith({"+b"}), EveryKeyfobQuery());
    EXPECT_EQ(sent.back(), "+l=0") << "back to working mode";

    struct Row {
        int slot;
        bool enrolled;
        std::uint8_t set;
    };
    // Bit p-1 of the stored set is box p, so slot 2's 0x05 ticks partitions 1 and 3. Slots 1 and 7
    // were never set, so they show as free.
    for (const Row& r : {Row{2, true, 0x05}, Row{5, true, 0x00}, Row{12, true, 0x3F}, Row{1, false, 0},
                         Row{7, false, 0}}) {
        SCOPED_TRACE("slot " + std::to_string(r.slot));
        EXPECT_EQ(k.form().text(TformBibelot::ButtonName(r.slot)), r.enrolled ? "Удалить" : "Добавить");
        EXPECT_EQ(k.form().get(TformBibelot::NumberLabelName(r.slot)).color, r.enrolled ? "clLime" : "clBtnFace");
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(k.form().checked(k.box(r.slot, p)), ((r.set >> (p - 1)) & 1) != 0) << "partition " << p;
    }
    EXPECT_FALSE(k.d.LogHas("Ошибка при чтении настроек брелков!"));
}

// Only enrolled slots are written. Slot 1, newly enrolled, gives 0103. Slot 2's tick on 24-hour
// partition 3 is dropped, so 0205 becomes 0201. Slot 5 goes unchanged, and slot 9 stays 09FF in
// the store.
TEST(KeyfobPty, WriteSendsEnrolledRowsOnlyWithoutTwentyFourHourPartitions)
{
    KeyfobPage k({"--set", kThirdTwentyFourHour, "--set", "b02=0205", "--set", "b05=0500"});
    ASSERT_TRUE(k.connected);
    ASSERT_TRUE(k.Read());
    EXPECT_FALSE(k.form().enabled(k.box(2, 3))) << "partition 3 is a 24-hour partition";

    // Keyfob 1 enrolled meanwhile with partitions 1 and 2; keyfob 2 still ticks partition 3.
    k.form().setText("btnAdd1", "Удалить");
    k.form().setChecked(k.box(1, 1), true);
    k.form().setChecked(k.box(1, 2), true);
    k.form().setChecked(k.box(2, 3), true);
    k.form().setChecked(k.box(9, 4), true);  // a free slot is never written
    ASSERT_TRUE(k.Write());

    EXPECT_EQ(k.SentStartingWith({"+b"}), (Lines{"+b01=0103", "+b02=0201", "+b05=0500"}));
    // The dropped tick is cleared on the page as well as left out of the record.
    EXPECT_FALSE(k.form().checked(k.box(2, 3)));
    EXPECT_EQ(k.store("b01"), "0103");
    EXPECT_EQ(k.store("b02"), "0201");
    EXPECT_EQ(k.store("b09"), "09FF");
    EXPECT_FALSE(k.d.LogHas("Ошибка при записи настроек брелков!"));
}

// Each case sets how the emulated panel answers the search and whether it rejects +L or +l=3, then
// presses slot 3 and checks the wire, the dialog, both buttons and the store.
TEST(KeyfobPty, EnrolmentOutcomesAlwaysEndInWorkingMode)
{
    KeyfobPage k;
    ASSERT_TRUE(k.connected);
    // The advanced enrolment form belongs to the radio sensors page alone.
    IniFile switches(::testing::TempDir() + "keyfob-switches.ini");
    switches.WriteString("formMessage", "advanceAdd", "1");
    k.d.session.MessageDialog().ApplyProgramSwitches(switches);

    struct Case {
        const char* result;
        const char* message;
        const char* button;
        int enrolledSlot;  // 0: none
        const char* stored;
        bool refused = false;  // the panel answers this command with ERR
        const char* refusedCommand = "+L";
    };
    // known:0C reports the keyfob as already held in slot 12. The page then marks slot 12, not
    // slot 3, and the stored b03 stays free.
    const Case cases[] = {
        {"found", "Брелок №3 успешно найден", "OK", 3, "0302"},
        {"absent", "Брелок №3 не найден", "Ok", 0, "03FF"},
        {"known:0C", "Этот брелок уже есть в памяти панели под номером 12", "Отмена", 12, "03FF"},
        // No "OK" follows a refusal: the search ends at once instead of waiting for the user.
        {"found", "Ошибка при добавлении брелка!", "Ok", 0, "03FF", true},
        // Nor does a panel that refuses learn mode search: no "+L" goes out, and the dialog says so.
        {"found", "Ошибка при добавлении брелка!", "Ok", 0, "03FF", true, "+l=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        k.sim.control(std::string("learn-result ") + c.result);
        // Slot 3 is reset to free before each case, so b03 shows only what the case itself wrote.
        k.sim.control("set b03 03FF");
        // Only the command named by the case is rejected. The other is unrejected so that no
        // earlier case leaves a rejection behind.
        for (const char* command : {"+L", "+l=3"})
            k.sim.control(std::string(c.refused && command == std::string(c.refusedCommand) ? "reject" : "unreject") +
                          " " + command);
        // Partition 2 ticked gives set 0x02, hence +L03=0302 on the wire.
        k.page().ClearForRead();
        k.form().setChecked(k.box(3, 2), true);
        ASSERT_TRUE(k.Press(3));

        EXPECT_FALSE(k.dialog().visible("RzPanel1"));
        // When +l=3 is refused the search never starts, so only the return to mode 0 follows it.
        if (c.refusedCommand == std::string("+l=3"))
            EXPECT_EQ(k.Sent(), (Lines{"+l=3", "+l=0"}));
        else
            EXPECT_EQ(k.Sent(), (Lines{"+l=3", "+L03=0302", "+l=0"}));
        EXPECT_EQ(k.dialog().text("lbMessage"), c.message);
        EXPECT_EQ(k.dialog().text("btnOKCancel"), c.button);
        for (int slot : {3, 12})
            EXPECT_EQ(k.form().text(TformBibelot::ButtonName(slot)), slot == c.enrolledSlot ? "Удалить" : "Добавить")
                << "slot " << slot;
        if (c.enrolledSlot) {
            EXPECT_EQ(k.form().get(TformBibelot::NumberLabelName(c.enrolledSlot)).color, "clLime");
        }
        // Every outcome, including a refusal, leaves the panel in mode 0.
        EXPECT_EQ(k.store("l"), "0");
        EXPECT_EQ(k.store("b03"), c.stored);
        EXPECT_EQ(k.d.LogHas("Ошибка при добавлении брелка!"), c.refused);
        // Closing the dialog lets the next case start with it hidden.
        k.d.session.MessageDialog().Close();
    }
}

// A silent panel never ends the search. Closing the dialog while it waits must still send +l=0 and
// leave slot 5 free.
TEST(KeyfobPty, ClosingTheSearchingDialogCancelsTheEnrolment)
{
    KeyfobPage k({"--learn-result", "silent"});
    ASSERT_TRUE(k.connected);
    // Start begins the press without waiting, so the test can serve the link until the learn
    // command appears on the wire. Slot 5 with no ticks gives set 00.
    k.Start([&] { k.form().trigger("btnAdd5"); });
    ASSERT_TRUE(k.d.ServeUntil([&] { return k.sim.wireLog().find("+L05=0500\r") != std::string::npos; }, 20s));
    // While the search runs, the dialog's button reads Cancel.
    EXPECT_EQ(k.dialog().text("btnOKCancel"), "Отмена");
    k.d.session.MessageDialog().Close();
    ASSERT_TRUE(k.Finish());

    EXPECT_EQ(k.Sent(), (Lines{"+l=3", "+L05=0500", "+l=0"}));
    EXPECT_EQ(k.store("l"), "0");
    EXPECT_EQ(k.form().text("btnAdd5"), "Добавить");
}

// The confirmation callback stands in for the question box. A No answer sends nothing. A Yes
// writes FF as the set, clears the row and unmarks the label.
TEST(KeyfobPty, DeleteAsksFirstThenFreesTheSlot)
{
    KeyfobPage k({"--set", "b06=0607"});
    ASSERT_TRUE(k.connected);
    ASSERT_TRUE(k.Read());
    ASSERT_EQ(k.form().text("btnAdd6"), "Удалить");

    std::string asked;
    bool answer = false;
    k.page().SetConfirmation([&](const std::string& text) {
        asked = text;
        return answer;
    });
    ASSERT_TRUE(k.Press(6));
    EXPECT_EQ(asked, "Вы уверены, что хотите удалить брелок № 6");
    EXPECT_TRUE(k.SentStartingWith({"+b"}).empty()) << "the user said No";

    answer = true;
    ASSERT_TRUE(k.Press(6));
    // 06FF marks slot 6 free, the same value a slot that was never set holds in the store.
    EXPECT_EQ(k.SentStartingWith({"+b"}), (Lines{"+b06=06FF"}));
    EXPECT_EQ(k.store("b06"), "06FF");
    EXPECT_EQ(k.form().text("btnAdd6"), "Добавить");
    EXPECT_EQ(k.form().get("lbN06").color, "clBtnFace");
    for (int p = 1; p <= 6; ++p)
        EXPECT_FALSE(k.form().checked(k.box(6, p)));
}

// The panel rejects the write for slot 2. The page must log the error and still write slot 5,
// whose box 6 makes its set 0x20.
TEST(KeyfobPty, WriteThePanelRefusesIsReportedAndTheOtherSlotsStillGo)
{
    KeyfobPage k({"--set", "b02=0201", "--set", "b05=0500", "--reject", "+b02="});
    ASSERT_TRUE(k.connected);
    ASSERT_TRUE(k.Read());
    k.form().setChecked(k.box(5, 6), true);
    ASSERT_TRUE(k.Write());

    // Without an end on "ERR" the write would wait for an "OK" that never comes.
    EXPECT_EQ(k.SentStartingWith({"+b"}), (Lines{"+b02=0201", "+b05=0520"}));
    EXPECT_EQ(k.store("b05"), "0520");
    EXPECT_TRUE(k.d.LogHas("Ошибка при записи настроек брелков!"));
}

// The echo for slot 1 is garbled every time. The slot is asked 9 times in all before it is given
// up and its number turns red, while slot 2 is still read.
TEST(KeyfobPty, AGarbledSlotAnswerIsRetriedThenMarkedNotRead)
{
    KeyfobPage k({"--garble-echo", "+b01", "--set", "b02=0205"});
    ASSERT_TRUE(k.connected);
    ASSERT_TRUE(k.Read());
    EXPECT_EQ(k.Count("+b01"), 9);
    EXPECT_EQ(k.form().get(TformBibelot::NumberLabelName(1)).fontColor, "clRed");
    EXPECT_TRUE(k.form().checked(k.box(2, 1))) << "the other slots are still read";
    EXPECT_TRUE(k.LogHas("Ошибка при чтении настроек брелков!"));
}
