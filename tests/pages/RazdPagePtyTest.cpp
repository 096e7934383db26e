// The partitions page end to end: the shell, the link and the page against the emulated panel on a
// pty, checking the commands on the wire, what the page shows and what the panel keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "pages/f_Razd.h"

using namespace nvx;
using namespace nvx::test;

namespace {

constexpr const char* kReadError = "Ошибка при чтении настроек разделов!";
// The nine reads, in order, that a read of the partitions page sends first.
const std::vector<std::string> kPartitionReads{"+p", "+x", "+CA", "+y", "+yc", "+ym", "+da", "+dn", "+ds"};

// Joins count copies of item with single spaces, so ("ab", 3) gives "ab ab ab" and a count of 0
// gives "".
std::string AllItems(const std::string& item, int count)
{
    std::string answer;
    for (int i = 0; i < count; ++i)
        answer += (i ? " " : "") + item;
    return answer;
}

// The program after its start-up load, connected to an emulated panel and showing the partitions page.
class PartitionsPage : public PanelPageDriver<TformRazd> {
public:
    explicit PartitionsPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kPartitions, arguments)
    {
        // The page state is loaded from a path chosen not to exist before the page is opened.
        page().LoadState(IniFile("/nonexistent/razd-pty.ini"));
        Open();
    }

    // The lines from the first one starting with `first` up to and including the first one after it
    // starting with `last`.
    std::vector<std::string> Between(const std::string& first, const std::string& last) const
    {
        const std::vector<std::string> lines = Sent();
        auto startsWith = [](const std::string& prefix) {
            // A line starts with prefix exactly when rfind from position 0 finds it there.
            return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
        };
        auto begin = std::find_if(lines.begin(), lines.end(), startsWith(first));
        // The search for the closing line starts at the opening line, so a matching line before it
        // is ignored.
        auto end = std::find_if(begin, lines.end(), startsWith(last));
        // If no line starts with last, everything from first to the end is returned; if none
        // starts with first, begin equals the end and the result is empty.
        return {begin, end == lines.end() ? end : end + 1};
    }
};

}  // namespace

TEST(RazdPagePty, ReadOfThePageAloneReadsThePartitionsThenSensorsAndLoops)
{
    // Six identical records, one per partition, plus a value for every other partition read.
    PartitionsPage g({"--set", "p=" + AllItems("1111111000", 6), "--set", "x=05", "--set", "CA=00", "--set",
                      "y=FF", "--set", "yc=1", "--set", "ym=012", "--set", "da=010000", "--set", "dn=C3",
                      "--set", "ds=1F"});
    ASSERT_TRUE(g.connected) << g.d.session.Splash().text("Panel2");
    ASSERT_TRUE(g.Read());

    const std::vector<std::string> sent = g.Sent();
    ASSERT_GE(sent.size(), kPartitionReads.size());
    // The page's own reads come first, in order; what follows belongs to other pages.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 9), kPartitionReads);
    // The sensor zone and the two loop reads come after the partitions, each sent once.
    for (const char* companion : {"+z01", "+wt", "+wz"})
        EXPECT_EQ(g.Count(companion), 1) << companion;

    const FormModel& f = g.form();
    for (int p = 1; p <= TformRazd::kPartitions; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(f.text(TformRazd::StateName(p)), "Под охраной");
        for (const std::string& box : {TformRazd::QuickName(p), TformRazd::Quick2Name(p), TformRazd::SirenName(p),
                                       TformRazd::FireName(p)})
            EXPECT_TRUE(f.checked(box)) << box;
        // The fire flag came last and took the 24-hour and empty-log flags away.
        EXPECT_FALSE(f.checked(TformRazd::TwentyFourHourName(p)));
        EXPECT_FALSE(f.checked(TformRazd::EmptyLogName(p)));
        EXPECT_EQ(f.text(TformRazd::ExitDelayName(p)), "000");
        EXPECT_EQ(f.checked(TformRazd::Ok2Name(p)), p == 2);
        EXPECT_EQ(f.checked(TformRazd::FirePossibilityName(p)), p == 1 || p == 2);
    }
    EXPECT_TRUE(f.checked("cbWithoutLimit"));
    EXPECT_FALSE(f.enabled("eca"));
    EXPECT_EQ(f.text("etSyr"), "255");
    EXPECT_TRUE(f.checked("cbSyr1"));
    EXPECT_TRUE(f.checked("rb11") && f.checked("rb22") && f.checked("rb33"));
    EXPECT_EQ(f.text("MaskEdit1"), "31");
    EXPECT_FALSE(g.d.LogHas(kReadError));
}

TEST(RazdPagePty, AnswersThatEndOrShortenTheRead)
{
    {
        // Five records where six are expected make the answer broken: the read error is logged and
        // no state is shown.
        PartitionsPage g({"--set", "p=" + AllItems("1111111000", 5)});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        EXPECT_TRUE(g.d.LogHas(kReadError));
        EXPECT_EQ(g.form().text(TformRazd::StateName(1)), "") << "nothing shown from the broken answer";
    }
    {
        // An ym answer of 33 ends the read right after +ym. The three later reads are skipped, and
        // this is not an error.
        PartitionsPage g({"--set", "ym=33"});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        const std::vector<std::string> sent = g.Between("+p", "+ym");
        EXPECT_EQ(sent, std::vector<std::string>(kPartitionReads.begin(), kPartitionReads.begin() + 6));
        for (const char* skipped : {"+da", "+dn", "+ds"})
            EXPECT_EQ(g.Count(skipped), 0) << skipped;
        EXPECT_FALSE(g.d.LogHas(kReadError));
    }
}

TEST(RazdPagePty, WriteSendsEverySettingInOrderAndThePanelKeepsEachPartition)
{
    PartitionsPage g;
    ASSERT_TRUE(g.connected);
    FormModel& f = g.form();
    f.setChecked("cbSiren2", true);
    f.setText("meIN2", "030");
    f.setChecked("cb24h4", true);
    f.setChecked("ko3", true);
    f.setChecked("CheckBox1", true);
    f.setChecked("CheckBox6", true);
    f.setText("etSyr", "045");
    f.checkRadio("rb12");
    f.checkRadio("rb23");
    f.setText("MaskEdit1", "12");
    ASSERT_TRUE(g.Write());

    const std::vector<std::string> records{"0110000000", "01101001E1", "0110000002",
                                           "1110010003", "0110000004", "0110000005"};
    // The write order is CA, y, yc and ym, then six partition records p0 to p5, then x, da, dn and
    // ds. "+y=2D" is the 45 typed into etSyr, and "+ds=0C" is MaskEdit1's 12.
    std::vector<std::string> expected{"+CA=0A", "+y=2D", "+yc=0", "+ym=123"};
    for (std::size_t i = 0; i < records.size(); ++i)
        expected.push_back("+p" + std::to_string(i) + "=" + records[i]);
    expected.insert(expected.end(), {"+x=21", "+da=001000", "+dn=00", "+ds=0C"});
    EXPECT_EQ(g.Between("+CA=", "+ds="), expected);
    std::string kept;
    // The panel keeps the six records as one space-separated value under "p".
    for (const std::string& record : records)
        kept += (kept.empty() ? "" : " ") + record;
    EXPECT_EQ(g.sim.state().at("p"), kept);

    // With "without limit" checked, CA is written as 00 whatever eca holds.
    f.setChecked("cbWithoutLimit", true);
    f.setText("eca", "100");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count("+CA=00"), 1);
}

TEST(RazdPagePty, ARefusedPartitionRecordIsReportedAndShownQuickColumnsAreSent)
{
    {
        // A panel whose partition table is broken refuses every record.
        PartitionsPage g({"--set", "p=" + AllItems("0000000000", 5)});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Write());
        // The first record is sent and refused, so no later record follows it.
        EXPECT_EQ(g.Count("+p0=0110000000"), 1);
        EXPECT_EQ(g.Count("+p1=0110000001"), 0) << "the first refused record ends the records";
        EXPECT_EQ(g.Count("+x=00"), 1) << "the settings after the records are still written";
        EXPECT_TRUE(g.d.LogHas("Ошибка при записи настроек разделов!"));
    }
    {
        PartitionsPage g;
        ASSERT_TRUE(g.connected);
        IniFile settings("/nonexistent/current.ini");
        settings.WriteString("formRazd", "showQuickEmpty", "1");
        // With this switch on, the quick and empty columns are sent as the boxes stand. Without
        // it, the records carry 1 there, as the "0110000000" records in the previous write show.
        g.page().ApplyProgramSwitches(settings);
        g.form().setChecked("cbQuick12", true);
        g.form().setChecked("cbEmpty3", true);
        ASSERT_TRUE(g.Write());
        EXPECT_EQ(g.Count("+p0=0000000000"), 1) << "boxes the user left off";
        EXPECT_EQ(g.Count("+p1=0100000001"), 1);
        EXPECT_EQ(g.Count("+p2=0001000002"), 1);
        EXPECT_FALSE(g.d.LogHas("Ошибка при записи настроек разделов!"));
    }
}

TEST(RazdPagePty, FirePossibilityAndThresholdNeedFirmwareThirty)
{
    // Firmware 14.10.29 lacks the fire reads and writes and hides the fire group; 14.10.30 has
    // them.
    for (auto [version, fire] : {std::pair{"14.10.29", false}, {"14.10.30", true}}) {
        SCOPED_TRACE(version);
        PartitionsPage g({"--version", version});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        EXPECT_EQ(g.Count("+dn"), fire ? 1 : 0);
        EXPECT_EQ(g.Count("+ds"), fire ? 1 : 0);
        EXPECT_EQ(g.form().visible("gbFire"), fire);
        ASSERT_TRUE(g.Write());
        EXPECT_EQ(g.Count("+dn=00"), fire ? 1 : 0);
        EXPECT_EQ(g.Count("+ds=01"), fire ? 1 : 0);
    }
}

TEST(RazdPagePty, ReadAllReadsOnlyThePartitionsOnTheirPage)
{
    PartitionsPage g;
    ASSERT_TRUE(g.connected);
    // During a read of all pages, the sensor zone and loop reads belong to their own page and are
    // sent once, not repeated by the partitions page.
    ASSERT_TRUE(g.Run([&g] { g.d.session.ReadAllCommand(); }));
    for (const char* companion : {"+z01", "+wt", "+wz"})
        EXPECT_EQ(g.Count(companion), 1) << companion << " read by its own page only";
    EXPECT_FALSE(g.d.LogHas(kReadError));
}

TEST(RazdPagePty, AnUnansweredReadIsReportedAndNamed)
{
    PartitionsPage g({"--no-answer", "+p", "--set", "x=3F"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    // The unanswered +p is sent three times before the page gives up on it and goes on.
    EXPECT_EQ(g.Count("+p"), 3);
    EXPECT_EQ(g.Count("+x"), 1) << "the rest of the page is still read";
    EXPECT_TRUE(g.form().checked(TformRazd::ExitButtonName(6)));
    for (const char* column : {"lbColState", "lbColSiren", "lbColExit"})
        EXPECT_EQ(g.form().get(column).fontColor, "clRed") << column;
    EXPECT_TRUE(g.d.LogHas(kReadError));
    EXPECT_TRUE(g.d.LogHas("Ошибка при чтении: нет верного ответа панели на команды +p"));
}

// A garbled byte can leave a value of its form ("05" read as "06"); once the line has garbled an
// answer, every value is taken only when two answers agree, and what was read before is read again.
TEST(RazdPagePty, OnAGarblingLineEveryValueIsConfirmedByASecondAnswer)
{
    const std::vector<std::string> faults[] = {
        {"--misread", "+x:1", "--garble-echo", "+ds:1"},  // the misreading comes before the line shows faults
        {"--garble-echo", "+p:1", "--misread", "+x:1"},   // ... and after
    };
    auto exits = [](PartitionsPage& g) {
        std::string flags;
        for (int p = 1; p <= 6; ++p)
            flags += g.form().checked(TformRazd::ExitButtonName(p)) ? '1' : '0';
        return flags;
    };
    // A read on a clean line gives the reference exit flags and logs no interference.
    PartitionsPage clean({"--set", "x=05"});
    ASSERT_TRUE(clean.connected);
    ASSERT_TRUE(clean.Read());
    ASSERT_FALSE(clean.d.LogHas("Помехи на линии"));
    for (const auto& fault : faults) {
        std::vector<std::string> options{"--set", "x=05"};
        options.insert(options.end(), fault.begin(), fault.end());
        PartitionsPage g(options);
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        SCOPED_TRACE(fault[0] + " " + fault[1]);
        // With a misread on a line that has shown faults, the page reads again and ends with the
        // same exit flags as the clean read.
        EXPECT_EQ(exits(g), exits(clean));
        EXPECT_TRUE(g.d.LogHas("Помехи на линии: страница читается ещё раз"));
        EXPECT_FALSE(g.d.LogHas(kReadError));
    }
}

TEST(RazdPagePty, PartitionWideWritesAreCheckedLikeTheOthers)
{
    struct Refusal {
        const char* command;
        std::string mark;
    };
    // Each refused command is paired with the field that must turn red.
    const Refusal refusals[] = {
        {"+x=", TformRazd::ExitButtonName(1)}, {"+da=", "lbColOk2"}, {"+CA=", "lca"}};
    for (const Refusal& r : refusals) {
        PartitionsPage g({"--reject", r.command});
        ASSERT_TRUE(g.connected) << r.command;
        ASSERT_TRUE(g.Write()) << r.command;
        const std::vector<std::string> sent = g.Sent();
        // Each refused command is sent exactly once.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [&](const std::string& line) { return line.rfind(r.command, 0) == 0; }),
                  1)
            << r.command << ": a refusal is not sent again";
        EXPECT_EQ(g.form().get(r.mark).fontColor, "clRed") << r.command;
        EXPECT_TRUE(g.d.LogHas("Ошибка при записи настроек разделов!")) << r.command;
    }
}
