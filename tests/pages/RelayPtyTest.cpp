// The radio relay pages end to end: the shell, the link and the pages against the emulated panel on
// a pty, checking the commands on the wire, the panel's store and what the pages show.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "radio/RelayWire.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

using Lines = std::vector<std::string>;

// A whole relay row with no reactions: 30 bytes of FF, written as 60 hex digits.
const std::string kNoReactions(60, 'F');
// The payload of every +L learn command: 18 bytes of 80, 36 digits in all.
const std::string kLearnValues = [] {
    std::string values;
    for (int i = 0; i < 18; ++i)
        values += "80";
    return values;
}();

// The 30 row queries, in the order a table read sends them.
Lines TableQueries()
{
    Lines queries;
    for (int row = 0; row < 30; ++row)
        queries.push_back(RelayRowQuery(row));
    return queries;
}

// The state read: the five +df lines, then +dz.
Lines StateQueries()
{
    return {"+df0", "+df1", "+df2", "+df3", "+df4", "+dz"};
}

// Joins the given lists in order to build an expected command sequence.
Lines Joined(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The program connected to an emulated panel, with the relay nodes in the tree, showing the list.
class RelayPages : public PanelPageDriver<TFormRadioReleAll> {
public:
    // The learn delay is cut to 100 ms, and the relay nodes are toggled into the tree before Open.
    explicit RelayPages(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kRelayList, arguments, {"--learn-delay-ms", "100"})
    {
        d.session.ToggleRelayNodes();
        Open();
        page().SetSearchLimit(1500);
    }

    TformRadioRele& relay(int u) { return *page().RelayPage(u); }
    std::string store(const std::string& name) { return sim.state()[name]; }
    FormModel& dialog() { return d.session.MessageDialog().Form(); }
    // Presses relay u's add-or-delete button inside Run and returns whether the run succeeded.
    bool Press(int u)
    {
        return Run([this, u] { form().trigger(TFormRadioReleAll::ButtonName(u)); });
    }
    // Returns false when no page is current.
    bool Showing(int pageId)
    {
        return d.session.CurrentPage() && d.session.CurrentPage()->PageId() == pageId;
    }
};

} // namespace

TEST(RelayPty, ListReadTakesStatesTableStatesAndShowsEveryPage)
{
    // Relay 2 enrolled: output 1 blinks at 0.5 Hz now, output 2 was just enrolled (80); relay 2's
    // output 2 turns on for 5 minutes when partition 3 is armed; relay 2's loop is in partition 4.
    const std::string states = "11" + std::string("0580") + std::string(32, '0');
    // Counting digits: twelve F's and then FF put 11 in the eighth byte of the 30-byte row. The dz
    // value gives 03 in its second byte.
    RelayPages r({"--set", "df1=" + states, "--set",
                  "dr02EC=FFFFFFFFFFFF"
                  "FF11" +
                      std::string(44, 'F'),
                  "--set", "dz=0003000000"});
    ASSERT_TRUE(r.connected);
    ASSERT_TRUE(r.Read());

    EXPECT_EQ(r.Sent(), Joined({StateQueries(), TableQueries(), StateQueries()})) << "42 commands in order";
    EXPECT_TRUE(r.page().Enrolled(2));
    EXPECT_FALSE(r.page().Enrolled(1));
    EXPECT_EQ(r.form().text("AddDelBut2"), "Удалить");
    // The button tags read here are 21 for relay 2, which is enrolled, and 10 for relay 1, which
    // is not.
    EXPECT_EQ(r.form().get("AddDelBut2").tag, 21);
    EXPECT_EQ(r.form().get("AddDelBut1").tag, 10);
    EXPECT_EQ(r.relay(2).Reaction("R2R3S1"), 10) << "byte 8 of row 02EC";
    EXPECT_EQ(r.relay(2).Reaction("R1R3S1"), kNoReaction) << "FF shows no reaction";
    EXPECT_EQ(r.relay(2).Reaction("R1S1"), 4) << "05: switching at 0.5 Hz";
    EXPECT_EQ(r.relay(2).Reaction("R2S1"), 0) << "80: off";
    // The list index equals the partition byte, so 03 shows as index 3.
    EXPECT_EQ(r.relay(2).Form().index(TformRadioRele::kPartitionList), 3);
    EXPECT_EQ(r.relay(1).Reaction("R2R3S1"), kNoReaction);
    EXPECT_TRUE(r.LogHas("Постановка под охрану раздела 3"));
    EXPECT_FALSE(r.LogHas("Ошибка"));
}

TEST(RelayPty, RowsNotReadCleanlyAreNamedAndTheirCellsKeptAndMarked)
{
    // The row holds all zeros but its answer is garbled, so the zeros must not reach the cells.
    RelayPages r({"--set", "dr02EC=" + std::string(60, '0'), "--garble", "+dr02EC"});
    ASSERT_TRUE(r.connected);
    // This value is set before the read to show that the garbled row leaves it in place.
    r.relay(1).Form().setIndex("R1R3S1", 7);
    ASSERT_TRUE(r.Read());

    // 02EC in hex is 748, the number the log gives the failed row.
    EXPECT_TRUE(r.LogHas("Ошибка чтения события #748"));
    EXPECT_TRUE(r.LogHas("нет верного ответа панели на команды +dr02EC")) << "the page's failure names it";
    EXPECT_EQ(r.relay(1).Reaction("R1R3S1"), 7) << "a garbled row is not shown as read";
    EXPECT_EQ(r.relay(1).Form().get("R1R3S1").color, "clRed");
    // R1R1S1 lies in a row that was read cleanly, so it shows no reaction and carries no mark.
    EXPECT_EQ(r.relay(1).Reaction("R1R1S1"), kNoReaction);
    EXPECT_NE(r.relay(1).Form().get("R1R1S1").color, "clRed");
}

TEST(RelayPty, ListWriteSendsThirtyRowsAndFivePartitionsWithNoReactionAsFf)
{
    RelayPages r;
    ASSERT_TRUE(r.connected);
    r.relay(1).Form().setIndex("R2R3S1", 10); // on for 5 minutes when partition 3 is armed
    r.relay(5).Form().setIndex("R6R6S5", 12);
    r.relay(3).Form().setIndex(TformRadioRele::kPartitionList, 5);
    r.relay(2).Form().setIndex("R1S1", 1); // a state: never sent by the list
    ASSERT_TRUE(r.Write());

    const Lines sent = r.Sent();
    // The 35 lines are 30 rows plus five partition writes, with no state command.
    ASSERT_EQ(sent.size(), 35u);
    EXPECT_EQ(r.SentStartingWith({"+df"}), Lines{});
    // Relay 3's partition item 5 goes out as 05 on +dz2, and the others stay 00.
    EXPECT_EQ(r.SentStartingWith({"+dz"}), (Lines{"+dz0=00", "+dz1=00", "+dz2=05", "+dz3=00", "+dz4=00"}));
    // Relay 1's 10 for R2R3S1 goes out as 11 in the row's second byte, and every other byte is FF.
    EXPECT_EQ(sent[RelayRow(1, 3)], "+dr02EC=FF11" + std::string(56, 'F'));
    // A cell with no reaction is sent as FF.
    for (const std::string& line : sent)
        EXPECT_EQ(line.find("FE"), std::string::npos) << line;
    EXPECT_EQ(r.store("dr02EC"), "FF11" + std::string(56, 'F'));
    // The store holds the five partition bytes joined, with 05 third.
    EXPECT_EQ(r.store("dz"), "0000050000");
    EXPECT_FALSE(r.LogHas("Ошибка"));
}

TEST(RelayPty, RefusedRowsAndPartitionsAreReportedAndTheRestStillGo)
{
    // 02E9 in hex is 745, the number in the write error below. Refusing dz4 fails the last
    // partition write.
    RelayPages r({"--reject", "+dr02E9=", "--reject", "+dz4="});
    ASSERT_TRUE(r.connected);
    ASSERT_TRUE(r.Write());

    EXPECT_EQ(r.Sent().size(), 35u) << "the loop goes on after a refusal";
    EXPECT_TRUE(r.LogHas("Ошибка записи события #745"));
    EXPECT_TRUE(r.LogHas("Ошибка при записи разделов радиореле"));
    EXPECT_TRUE(r.LogHas("нет верного ответа панели на команды +dr02E9="));
    // Cells of the refused row carry the failure mark, while a cell of a row written cleanly does
    // not.
    EXPECT_EQ(r.relay(1).Form().get("R1R2S1").color, "clRed");
    EXPECT_NE(r.relay(1).Form().get("R1R1S1").color, "clRed");
}

TEST(RelayPty, RelayPageOpensOnlyWhileEnrolledAndWritesItsStateFirst)
{
    // The panel holds relay 1 as enrolled, but the program learns that only from a read.
    RelayPages r({"--set", "df0=01" + std::string(36, '0')});
    ASSERT_TRUE(r.connected);
    r.d.session.SelectPage(501);
    EXPECT_TRUE(r.Showing(page_id::kRelayList)) << "relay 1 is not known to be enrolled yet";
    ASSERT_TRUE(r.Read());
    // Relay 2's page stays closed because relay 2 is not enrolled.
    r.d.session.SelectPage(502);
    EXPECT_TRUE(r.Showing(page_id::kRelayList));
    r.d.session.SelectPage(501);
    ASSERT_TRUE(r.Showing(501));

    // Read: the table was fetched by the list, so only the states come.
    ASSERT_TRUE(r.Run([&] { r.relay(1).Form().trigger("BitBtn1"); }));
    EXPECT_EQ(r.Sent(), StateQueries());

    // Two state cells and one table cell are changed before the write.
    r.relay(1).Form().setIndex("R1S1", 1);
    r.relay(1).Form().setIndex("R6S3", 4);
    r.relay(1).Form().setIndex("R3R2S4", 5);
    ASSERT_TRUE(r.Run([&] { r.relay(1).Form().trigger("BitBtn2"); }));
    const Lines sent = r.Sent();
    // One state line, 30 rows and five partition lines.
    ASSERT_EQ(sent.size(), 36u);
    EXPECT_EQ(sent.front(), "+df0=01" + std::string(32, '0') + "05") << "the state goes first";
    EXPECT_EQ(Lines(sent.begin() + 1, sent.begin() + 31).size(), 30u);
    EXPECT_TRUE(sent[31].starts_with("+dz0="));
    // The store keeps its first byte, 01, ahead of the 36 digits written.
    EXPECT_EQ(r.store("df0"), "01"
                              "01" +
                                  std::string(32, '0') + "05");
    EXPECT_EQ(r.store("dr0317").substr(4, 2), "0F") << "output 3's entry delay of partition 2";
    EXPECT_FALSE(r.LogHas("Ошибка"));

    // A refused state write is not written, and says so; the table still goes.
    r.sim.control("reject +df0=");
    ASSERT_TRUE(r.Run([&] { r.relay(1).Form().trigger("BitBtn2"); }));
    // The refused state line is still counted among the 36 sent, and the rows and partitions
    // follow it.
    EXPECT_EQ(r.Sent().size(), 36u);
    EXPECT_TRUE(r.LogHas("Ошибка записи состояния радиореле 1"));
    EXPECT_TRUE(r.LogHas("нет верного ответа панели на команды +df0="));
    // The state cell changed above carries the failure mark after the refusal.
    EXPECT_EQ(r.relay(1).Form().get("R6S3").color, "clRed");

    // Job 40 sends the state written last again, and a refusal is not taken for done.
    ASSERT_TRUE(r.Run([&] { r.d.session.Link()->SetJob(TFormRadioReleAll::kJobResendState); }));
    // The resend job sends only the state line kept from the last state write.
    EXPECT_EQ(r.Sent(), Lines{sent.front()});
    EXPECT_TRUE(r.LogHas("Ошибка записи состояния радиореле"));
    r.sim.control("unreject +df0=");
    ASSERT_TRUE(r.Run([&] { r.d.session.Link()->SetJob(TFormRadioReleAll::kJobResendState); }));
    // The refusal logged by the previous run is not found here, so the check covers only the
    // latest run.
    EXPECT_FALSE(r.LogHas("Ошибка"));

    // The relay was deleted behind the program's back: its page no longer opens once read.
    r.d.session.SelectPage(page_id::kRelayList);
    r.sim.control("set df0 00" + std::string(36, '0'));
    ASSERT_TRUE(r.Read());
    r.d.session.SelectPage(501);
    EXPECT_TRUE(r.Showing(page_id::kRelayList));
}

TEST(RelayPty, EnrolmentOutcomesReadTheStatesAgain)
{
    RelayPages r;
    ASSERT_TRUE(r.connected);
    struct Case {
        const char* name;
        std::vector<std::string> controls;
        const char* message;
        bool enrolled; // what the panel holds afterwards
        // Cases whose learn mode is refused before the search send fewer commands, so only their
        // last command is checked.
        bool searched = true;
    };
    const Case cases[] = {
        {"found", {"learn-result found"}, "Радиореле успешно добавлено", true},
        {"already present", {"learn-result known:01"}, "Радиореле уже присутствует в системе", true},
        {"nothing found", {"learn-result absent"}, "Радиореле не найдено", false},
        {"another relay answers", {"learn-result absent", "garble-echo +L0 1"}, "Поиск радиореле", false},
        {"old information kept",
         {"reject +dl0"},
         "Не удалось удалить старую информацио о реле",
         false,
         false},
        {"no learn mode", {"reject +l=5"}, "Не удалось перейти в режим добавления радиореле", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a panel where relay 1 is not enrolled and both learn commands are
        // accepted again.
        r.sim.control("set df0 00" + std::string(36, '0'));
        for (const char* command : {"+dl0", "+l=5"})
            r.sim.control(std::string("unreject ") + command);
        for (const std::string& control : c.controls)
            r.sim.control(control);
        // A tag of 10 is what the list shows for an unenrolled relay 1, so the press starts an
        // enrolment whatever the previous case left.
        r.form().update("AddDelBut1", [](Control& button) { button.tag = 10; });
        ASSERT_TRUE(r.Press(1));

        const Lines sent = r.Sent();
        if (c.searched) {
            // Four enrolment commands, then the six state queries.
            ASSERT_EQ(sent.size(), 10u);
            EXPECT_EQ(Lines(sent.begin(), sent.begin() + 4),
                      (Lines{"+dl0", "+l=5", "+L0=" + kLearnValues, "+l=0"}));
            EXPECT_EQ(Lines(sent.begin() + 4, sent.end()), StateQueries()) << "what the panel holds decides";
        } else {
            // Even without a search the states are read, ending with +dz.
            EXPECT_EQ(sent.back(), "+dz");
        }
        EXPECT_EQ(r.dialog().text("lbMessage"), c.message);
        EXPECT_EQ(r.page().Enrolled(1), c.enrolled);
        EXPECT_EQ(r.form().text("AddDelBut1"), c.enrolled ? "Удалить" : "Добавить");
        // Learn mode is left off in every case.
        EXPECT_EQ(r.store("l"), "0");
        // Each outcome leaves the relay table due for a new fetch.
        EXPECT_TRUE(r.d.session.Device().relayTable.FetchDue());
        EXPECT_EQ(r.LogHas("АЛАРМА!!!! Что-то пошло не так ("),
                  std::string(c.name) == "another relay answers");
        // The dialog is closed so that the next case opens its own.
        r.d.session.MessageDialog().Close();
    }
}

TEST(RelayPty, ClosingTheSearchEndsTheEnrolment)
{
    // The panel never answers the search, so only closing the dialog ends it.
    RelayPages r({"--learn-result", "silent"});
    ASSERT_TRUE(r.connected);
    r.Start([&] { r.form().trigger("AddDelBut3"); });
    // Waits until relay 3's learn command is on the wire, so the dialog is closed while the search
    // runs.
    ASSERT_TRUE(r.d.ServeUntil(
        [&] { return r.sim.wireLog().find("+L2=" + kLearnValues) != std::string::npos; }, 20s));
    r.d.session.MessageDialog().Close();
    ASSERT_TRUE(r.Finish());
    const Lines sent = r.Sent();
    ASSERT_GE(sent.size(), 4u);
    // Learn mode is still switched off with +l=0 after the close.
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 4), (Lines{"+dl2", "+l=5", "+L2=" + kLearnValues, "+l=0"}));
    EXPECT_EQ(r.store("l"), "0");
    EXPECT_FALSE(r.page().Enrolled(3));
}

TEST(RelayPty, DeleteAsksThenFreesAndResetClearsTheTable)
{
    // Relay 4 is enrolled and in partition 5, and row 02E6 holds all zeros.
    RelayPages r({"--set", "df3=31" + std::string(36, '0'), "--set", "dz=0000000500", "--set",
                  "dr02E6=" + std::string(60, '0')});
    ASSERT_TRUE(r.connected);
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.page().Enrolled(4));

    bool answer = false;
    std::string asked;
    // The confirmation returns whatever answer holds, so the first press is declined and sends
    // nothing.
    r.page().SetConfirmation([&](const std::string& text) {
        asked = text;
        return answer;
    });
    ASSERT_TRUE(r.Press(4));
    EXPECT_EQ(asked, "Вы действительно хотите удалить радиореле?");
    EXPECT_TRUE(r.Sent().empty());
    answer = true;
    // A refused delete keeps the relay enrolled.
    r.sim.control("reject +dl3");
    ASSERT_TRUE(r.Press(4));
    EXPECT_TRUE(r.LogHas("Радиореле не было удалено"));
    EXPECT_TRUE(r.page().Enrolled(4));
    r.sim.control("unreject +dl3");
    ASSERT_TRUE(r.Press(4));
    EXPECT_EQ(r.Sent(), Lines{"+dl3"});
    EXPECT_TRUE(r.LogHas("Радиореле успешно удалено"));
    EXPECT_FALSE(r.page().Enrolled(4));
    // After the deletion the tag is 40, and the first byte of df3 goes from 31 to 30.
    EXPECT_EQ(r.form().get("AddDelBut4").tag, 40);
    EXPECT_EQ(r.store("df3").substr(0, 2), "30");

    // Button1 clears the settings. When the clear is refused, it only logs the failure.
    r.sim.control("reject +de");
    ASSERT_TRUE(r.Run([&] { r.form().trigger("Button1"); }));
    EXPECT_TRUE(r.LogHas("Ошибка очистки настроек"));
    r.sim.control("unreject +de");
    ASSERT_TRUE(r.Run([&] { r.form().trigger("Button1"); }));
    // A clear sends +de and then reads +dz again. Afterwards the row is all FF again and relay 4's
    // partition is back to item 0.
    EXPECT_EQ(r.Sent(), (Lines{"+de", "+dz"}));
    EXPECT_TRUE(r.LogHas("Настройки успешно очищены"));
    EXPECT_EQ(r.store("dr02E6"), kNoReactions);
    EXPECT_EQ(r.relay(4).Form().index(TformRadioRele::kPartitionList), 0);
}

TEST(RelayPty, StopEndsTheListReadAndMarksTheRowsNotRead)
{
    // Each reply is held for 40 ms so that the stop lands in the middle of the table read.
    RelayPages r({"--reply-delay-ms", "40"});
    ASSERT_TRUE(r.connected);
    r.Start([&] { r.d.session.ReadPageCommand(); });
    // The read is stopped once row 02F8 has been asked for. The trailing carriage return matches
    // the whole command as it goes on the wire.
    ASSERT_TRUE(r.d.ServeUntil([&] { return r.sim.wireLog().find("+dr02F8\r") != std::string::npos; }, 20s));
    r.d.session.StopCommand();
    ASSERT_TRUE(r.Finish());

    const Lines sent = r.Sent();
    EXPECT_LT(sent.size(), 30u) << "no further rows, no second state read";
    // Row 0316 lies beyond the stop and is never asked for.
    EXPECT_EQ(r.SentStartingWith({"+dr0316"}), Lines{});
    EXPECT_EQ(r.relay(3).Form().get("R1R1S4").color, "clRed") << "a row not read is marked";
    // R1R1S1 carries no mark, unlike R1R1S4 in the row left unread.
    EXPECT_NE(r.relay(3).Form().get("R1R1S1").color, "clRed");
}
