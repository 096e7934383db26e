// The radio relays without a line: reaction codes and state bytes, the rows' forms, the merge of the
// pages into the table, the learn answer and the relay page's palette.
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/RelayLearnAnswer.h"
#include "radio/RelayTableExchange.h"
#include "radio/RelayWire.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"

using namespace nvx;

TEST(RelayWire, ReactionCodesAndStateBytes)
{
    struct Case {
        int reaction;
        std::uint8_t code;
    };
    // Each reaction index must map to its wire code and back. Reaction 12, no reaction, is 0xFF.
    for (const Case c : {Case{0, 0x00}, Case{4, 0x05}, Case{5, 0x0F}, Case{8, 0x0C}, Case{9, 0x10},
                         Case{11, 0x12}, Case{12, 0xFF}}) {
        EXPECT_EQ(ReactionCode(c.reaction), c.code) << c.reaction;
        EXPECT_EQ(ReactionOfCode(c.code), c.reaction) << int(c.code);
    }
    // Mapping is not total. An unknown code reads as reaction 0, and an out-of-range reaction 13
    // is sent as 0xFF.
    EXPECT_EQ(ReactionOfCode(0x04), 0) << "a code not in the table";
    EXPECT_EQ(ReactionCode(13), 0xFF);
    // A state byte is read by its low digit alone: just enrolled (80) is "off".
    EXPECT_EQ(ReactionOfStateByte(0x05), 4);
    EXPECT_EQ(ReactionOfStateByte(0x80), 0);
    EXPECT_EQ(ReactionLegend(4), "Переключать с частотой 0,5 Гц");
}

TEST(RelayWire, RowsAndStatesHoldToTheirForms)
{
    EXPECT_EQ(RelayRowQuery(RelayRow(1, 3)), "+dr02EC");
    EXPECT_EQ(RelayRowQuery(RelayRow(5, 6)), "+dr0311");
    EXPECT_EQ(RelayEventName(RelayRow(2, 1)), "Снятие с охраны раздела 1");
    // The 60 hex digits make 30 bytes, one per output of each relay, 5 relays × 6 outputs. The
    // form wants the four-digit row number in either case, followed by exactly these digits.
    const std::string row(60, 'F');
    const ValueForm form = RelayRowForm(RelayRow(1, 3));
    EXPECT_TRUE(form("02EC" + row));
    EXPECT_TRUE(form("02ec" + row));
    EXPECT_FALSE(form("02E9" + row)) << "another event's row";
    EXPECT_FALSE(form("02EC" + row.substr(2)));
    // This string has the right length, but its last character is not a hex digit.
    EXPECT_FALSE(form("02EC" + row.substr(1) + "k")) << "a byte that is not hexadecimal";

    const ValueForm states = RelayStatesForm(2);
    const std::string bytes(36, '0');
    // For relay 2 the answer must start "11", and "01" is refused. ReadRelayStates takes
    // enrollment from that prefix: "11" is enrolled, "10" is not.
    EXPECT_TRUE(states("11" + bytes));
    EXPECT_FALSE(states("01" + bytes)) << "another relay's answer";
    EXPECT_FALSE(states("11" + bytes.substr(1)));
    EXPECT_TRUE(ReadRelayStates("11" + bytes).enrolled);
    EXPECT_FALSE(ReadRelayStates("10" + bytes).enrolled);

    EXPECT_EQ(RelayPartitionIndex("0001020305", 4), 3);
    EXPECT_EQ(RelayPartitionIndex("0001020315", 5), 5) << "the low four bits";
    EXPECT_EQ(RelayPartitionIndex("0001020306", 5), std::nullopt) << "no partition 7";
    EXPECT_EQ(RelayPartitionWrite(3, 4), "+dz2=04");

    // A value-initialised array is all off, and each byte is written as two digits after "+df0=".
    std::array<int, kStateBytes> off{};
    EXPECT_EQ(RelayStatesWrite(1, off), "+df0=" + std::string(36, '0'));
    // "+df0=" is five characters long. So the last byte (index 17) starts at 5 + 2×17 = 39, and
    // kNoReaction writes it as FF.
    off[17] = kNoReaction;
    EXPECT_EQ(RelayStatesWrite(1, off).substr(39), "FF");
}

TEST(RelayWire, MergeSendsNoReactionAsFfAndKeepsBytesNoPageSets)
{
    RelayReactionTable table;
    table.Reset();
    table.RowAt(4)[29] = 0x11; // relay 5, output 6: no page below sets it
    // The callback returns −1 for relay 5, which keeps the preset byte. The one cell set to
    // reaction 10 becomes 0x11, and every other cell is no reaction.
    MergeRelayPages(table, [](int relay, int row, int output) {
        if (relay == 5)
            return -1;
        if (relay == 1 && row == RelayRow(1, 3) && output == 2)
            return 10; // on for 5 minutes when partition 3 is armed
        return kNoReaction;
    });
    EXPECT_EQ(table.RowAt(RelayRow(1, 3))[1], 0x11);
    EXPECT_EQ(table.RowAt(4)[29], 0x11);
    // No byte of any row may be left as 0xFE after the merge, including rows that no page covers.
    for (int row = 0; row < RelayReactionTable::kRows; ++row)
        for (std::uint8_t byte : table.RowAt(row))
            EXPECT_NE(byte, 0xFE) << "row " << row;
    // The written row is the row query, "=", then byte 0 as FF (no reaction), byte 1 as 11, and 28
    // more FF bytes as 56 F's.
    EXPECT_EQ(RelayRowWrite(RelayRow(1, 3), table.RowAt(RelayRow(1, 3))),
              "+dr02EC=FF11" + std::string(56, 'F'));
}

TEST(RelayLearnAnswer, FollowsEchoAcknowledgementAndResult)
{
    const std::string values(36, '8');
    struct Case {
        const char* name;
        std::vector<std::string> slices;
        RelayLearnOutcome outcome;
    };
    RelayLearnSearch probe(1);
    const std::string echo = probe.Command() + "\r";
    ASSERT_EQ(probe.Command(), "+L0=" + std::string("808080808080808080808080808080808080"));
    // The values sent are the command without its four-character "+L0=" prefix. A reply echoing
    // them is how a found relay is recognised.
    const std::string sent = probe.Command().substr(4);
    // Slices arrive as they would from the port, split inside the echo and inside "r00". Take must
    // buffer across them. "ResetAdd" means already present, a bare "r00" means still searching,
    // and "r03" or a garbled echo means failure.
    const Case cases[] = {
        {"found in one line", {echo + "r00" + sent + "\r\n"}, RelayLearnOutcome::Found},
        {"found in pieces",
         {echo.substr(0, 10), echo.substr(10) + "r0", "0\r\n", "r00" + sent.substr(0, 6), sent.substr(6)},
         RelayLearnOutcome::Found},
        {"no echo", {"r00" + sent}, RelayLearnOutcome::Found},
        {"known", {echo + "r00ResetAdd\r\n"}, RelayLearnOutcome::AlreadyPresent},
        {"nothing yet", {echo + "r00\r\n"}, RelayLearnOutcome::Searching},
        {"another relay", {echo + "r03" + sent}, RelayLearnOutcome::Failed},
        {"garbled echo", {"+#0=" + sent + "\r"}, RelayLearnOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh search per case, so no buffered text carries over between cases.
        RelayLearnSearch search(1);
        std::vector<std::string> logged;
        for (const std::string& slice : c.slices)
            for (std::string& line : search.Take(slice))
                logged.push_back(line);
        EXPECT_EQ(search.Outcome(), c.outcome);
        // A failure must log exactly two lines, the second being the alarm text. Any other outcome
        // must log "r00" first.
        if (c.outcome == RelayLearnOutcome::Failed) {
            ASSERT_EQ(logged.size(), 2u);
            EXPECT_TRUE(logged[1].starts_with("АЛАРМА!!!! Что-то пошло не так (")) << logged[1];
        } else {
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.front(), "r00");
        }
    }
}

TEST(RelayPage, PaletteOffersThirteenForEventsAndFiveForStates)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TFormRadioReleAll list{device, dialog};
    TformRadioRele page{device, list, 3};
    FormModel& form = page.Form();

    EXPECT_EQ(form.index("R6R6S5"), kNoReaction) << "every event cell starts with no reaction";
    EXPECT_EQ(form.index("R1S3"), 0);
    EXPECT_EQ(form.text("lbHeading"), "Радиореле №3");
    EXPECT_EQ(page.PageId(), 503);

    // An event cell offers all 13 reactions, 0 to 12. Choosing one stores it and closes the
    // palette.
    form.trigger("R2R4S3");
    EXPECT_TRUE(form.visible(TformRadioRele::kPalette));
    EXPECT_EQ(page.PaletteChoices(), 13);
    page.ChooseReaction(11);
    EXPECT_EQ(form.index("R2R4S3"), 11);
    EXPECT_FALSE(form.visible(TformRadioRele::kPalette));

    form.trigger("R5S1");
    EXPECT_EQ(page.PaletteChoices(), 5);
    // Reaction 7 is beyond the five state choices, so the cell keeps 0 and the palette stays open.
    page.ChooseReaction(7);
    EXPECT_EQ(form.index("R5S1"), 0) << "a state cell takes only the first five";
    EXPECT_TRUE(form.visible(TformRadioRele::kPalette));
    page.HidePalette();
    EXPECT_FALSE(form.visible(TformRadioRele::kPalette));

    form.setIndex(TformRadioRele::kTabs, 4);
    // Showing the form itself is what resets the tab index to 0.
    form.setVisible(form.name(), true);
    EXPECT_EQ(form.index(TformRadioRele::kTabs), 0) << "showing the page selects the first output";
}

TEST(RelayPage, SettingsFileKeepsEveryCellAndRefusesValuesNoReactionHas)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TFormRadioReleAll list{device, dialog};
    // Both pages are relay 4, so they read and write the same section, "formRadioRele04".
    TformRadioRele saved{device, list, 4};
    TformRadioRele loaded{device, list, 4};
    saved.Form().setIndex("R6R5S2", 9);
    saved.Form().setIndex("R3S2", 3);
    saved.Form().setIndex(TformRadioRele::kPartitionList, 5);
    loaded.Form().setIndex("R1R1S1", 2);

    IniFile ini(::testing::TempDir() + "relay-state.ini");
    loaded.LoadState(ini);
    EXPECT_EQ(loaded.Reaction("R1R1S1"), 2) << "a file without the section leaves the page as it is";

    saved.SaveState(ini);
    EXPECT_EQ(ini.ReadString("formRadioRele04", "R6R5S2", ""), "9");
    loaded.LoadState(ini);
    for (const std::string& name : saved.Form().names()) {
        if (TformRadioRele::IsEventCell(name) || TformRadioRele::IsStateCell(name)) {
            EXPECT_EQ(loaded.Reaction(name), saved.Reaction(name)) << name;
        }
    }
    EXPECT_EQ(loaded.Form().index(TformRadioRele::kPartitionList), 5);
    EXPECT_TRUE(loaded.UnsendableValues().empty());

    // 13 lies outside the event range and −1 outside the state range. Loading turns them into no
    // reaction and off. UnsendableValues then names both cells, in this order.
    ini.WriteString("formRadioRele04", "R2R2S2", "13");
    ini.WriteString("formRadioRele04", "R1S1", "-1");
    loaded.LoadState(ini);
    EXPECT_EQ(loaded.Reaction("R2R2S2"), kNoReaction);
    EXPECT_EQ(loaded.Reaction("R1S1"), 0);
    EXPECT_EQ(loaded.UnsendableValues(), (std::vector<std::string>{"R2R2S2", "R1S1"}));
}
