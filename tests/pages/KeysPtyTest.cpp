// The codes page end to end: the shell, the link and the page against the emulated panel on a pty,
// checking the commands on the wire, what the page shows and what the panel keeps.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "pages/f_Keys.h"
#include "pages/f_Razd.h"

using namespace nvx;
using namespace nvx::test;

namespace {

// Log lines the codes page writes when a read or a write of the codes fails; the tests look for
// their presence or absence with LogHas.
constexpr const char* kReadError = "Ошибка при чтении кодов!";
constexpr const char* kWriteError = "Ошибка при записи кодов!";
// Queries that a read of the codes starts with, in this order, before the count query; a read from
// the codes page is expected to open with exactly these.
const std::vector<std::string> kPartitionReads{"+p", "+x", "+CA", "+y", "+yc", "+ym", "+da", "+dn", "+ds"};

// Drives the codes page: the base class starts the emulated panel with the given arguments, and
// Open shows the page.
class CodesPage : public PanelPageDriver<TformKeys> {
public:
    explicit CodesPage(const std::vector<std::string>& arguments = {}) : PanelPageDriver(page_id::kCodes, arguments)
    {
        // The partitions page loads its state from a path with no file, so it does not start from
        // anything saved on disk by an earlier run.
        d.session.Page(page_id::kPartitions)->LoadState(IniFile("/nonexistent/keys-pty.ini"));
        Open();
    }

    // Clears the page as a user would before typing codes of their own.
    void Blank()
    {
        // Codes run from 1 through kCodeCount and partitions from 1 through kPartitionCount;
        // control names come from TformKeys, so the loop never spells them out.
        for (int i = 1; i <= kCodeCount; ++i) {
            form().setText(TformKeys::CodeName(i), "0000");
            for (int p = 1; p <= kPartitionCount; ++p)
                form().setChecked(TformKeys::PartitionBoxName(i, p), false);
            form().setChecked(TformKeys::DuressName(i), false);
        }
        // The programming code set here, "1111", is what the writes below expect in "+fmw=1111",
        // and it is the value a code must not repeat.
        form().setText("meMCode", "1111");
    }
    // Only the listed partitions are ticked and no box is cleared, so call Blank first for an
    // exact row; the duress box is always written, ticked or cleared.
    void Use(int i, const std::string& code, std::initializer_list<int> partitions, bool duress = false)
    {
        form().setText(TformKeys::CodeName(i), code);
        for (int p : partitions)
            form().setChecked(TformKeys::PartitionBoxName(i, p), true);
        form().setChecked(TformKeys::DuressName(i), duress);
    }
    // Keeps only the count, programming-code and code-record lines, so the partition traffic of a
    // write does not disturb the comparisons.
    std::vector<std::string> CodeLines() const { return SentStartingWith({"+k", "+fm"}); }
};

}  // namespace

TEST(KeysPty, ReadAloneReadsThePartitionsFirstAndShowsTheCodes)
{
    CodesPage g({"--set", "k=0C", "--set", "fmr=4321", "--set", "k2=0042,241"});
    ASSERT_TRUE(g.connected);
    g.form().setText("etCode4", "0777");
    ASSERT_TRUE(g.Read());

    // After the partition queries come the count, the programming code and one query per index
    // from +k0 upward.
    std::vector<std::string> expected = kPartitionReads;
    expected.insert(expected.end(), {"+k", "+fmr"});
    for (int i = 0; i < 10; ++i)
        expected.push_back("+k" + std::to_string(i));
    EXPECT_EQ(g.Sent(), expected) << "twelve codes counted, ten read";

    const FormModel& f = g.form();
    EXPECT_EQ(f.text("meMCode"), "4321");
    // Code 1 and the duress box of code 2 are not set by the arguments, so these values come from
    // the emulated panel's own records.
    EXPECT_EQ(f.text("etCode1"), "1234");
    EXPECT_TRUE(f.checked("cbRazd11") && f.checked("cbRazd12") && !f.checked("cbRazd13"));
    EXPECT_TRUE(f.checked("cbForce2"));
    // Index k2 feeds row 3, so the record set for k2 shows up in etCode3, cbRazd36 and cbForce3.
    EXPECT_EQ(f.text("etCode3"), "0042");
    EXPECT_TRUE(f.checked("cbRazd36") && f.checked("cbForce3"));
    // The "0777" typed before the read is replaced with "0000", so a read overwrites each row it
    // reads instead of keeping what was typed.
    EXPECT_EQ(f.text("etCode4"), "0000");
    EXPECT_FALSE(g.LogHas(kReadError));
}

TEST(KeysPty, AFailedCodeReadShowsNothingAndTheNextWriteKeepsThePanelsCodes)
{
    // The answer to +k1 is garbled, so the read cannot complete.
    CodesPage g({"--garble", "+k1"});
    ASSERT_TRUE(g.connected);
    g.Blank();
    g.Use(5, "2468", {4});
    ASSERT_TRUE(g.Read());
    EXPECT_TRUE(g.LogHas(kReadError));
    // Row 2 turns red because index k1 belongs to code 2.
    EXPECT_EQ(g.form().get("lbCode2").fontColor, "clRed");
    // Nothing from the part of the read that succeeded is shown on the page.
    EXPECT_EQ(g.form().text("etCode1"), "0000") << "nothing shown from a partial read";
    EXPECT_TRUE(g.form().checked("cbRazd54")) << "the page keeps what it held";

    // The write sends what the page holds: the single code from row 5 moves to index 0, so the
    // panel ends with a count of "1" and stores the record with a comma after the code.
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.sim.state().at("k"), "1");
    EXPECT_EQ(g.sim.state().at("k0"), "2468,080");
}

TEST(KeysPty, WriteCleansUpAndSendsTheCountTheProgrammingCodeAndTheCodesInOrder)
{
    CodesPage g;
    ASSERT_TRUE(g.connected);
    g.Blank();
    // Row 3 has its duress box ticked; rows 3 and 5 are the codes that must survive the write.
    g.Use(3, "1357", {1, 2}, true);
    g.Use(5, "2468", {6});
    g.Use(7, "1357", {3});  // a duplicate of code 3
    ASSERT_TRUE(g.Write());

    // A single write sends the count, then the programming code, then one record per kept code
    // from +k0; row 7 repeats row 3, so it is dropped and the count is 2.
    EXPECT_EQ(g.CodeLines(), (std::vector<std::string>{"+k=2", "+fmw=1111", "+k0=1357031", "+k1=2468200"}));
    const FormModel& f = g.form();
    // After the write the page shows the compacted list: row 3 moves up to row 1 with its duress
    // box, row 5 moves to row 2 with partition 6, and every later row is blanked.
    EXPECT_EQ(f.text("etCode1"), "1357");
    EXPECT_EQ(f.text("etCode2"), "2468");
    EXPECT_TRUE(f.checked("cbForce1") && f.checked("cbRazd26"));
    for (int i = 3; i <= kCodeCount; ++i)
        EXPECT_EQ(f.text(TformKeys::CodeName(i)), "0000") << i;
    // The panel stores each record with a comma between the code and the rest of the record,
    // whereas on the wire the two parts are joined.
    EXPECT_EQ(g.sim.state().at("k0"), "1357,031");
    EXPECT_EQ(g.sim.state().at("k1"), "2468,200");
    EXPECT_FALSE(g.LogHas(kWriteError));
}

TEST(KeysPty, TwentyFourHourPartitionsAreLeftOutOfEveryCode)
{
    CodesPage g;
    ASSERT_TRUE(g.connected);
    g.Blank();
    g.Use(1, "1357", {1, 2});
    g.Use(2, "2468", {2});
    // cb24h2 on the partitions page makes partition 2 a 24-hour partition for the codes page.
    g.d.session.Page(page_id::kPartitions)->Form().setChecked("cb24h2", true);
    g.form().setEnabled("cbRazd12", true);  // re-enabled by hand: the write still judges the partition
    g.form().setChecked("cbRazd12", true);
    g.d.session.Page(page_id::kPartitions)->Form().setChecked("cb24h2", false);
    // When the box is switched off and on again, partition 2 is again 24-hour at the time of the
    // write, so the boxes ticked after this point must still be left out.
    g.d.session.Page(page_id::kPartitions)->Form().setChecked("cb24h2", true);
    g.form().setChecked("cbRazd22", true);
    ASSERT_TRUE(g.Write());
    // Partition 2 is removed from code 1, which keeps partition 1. Code 2 is left with no
    // partition, so it is not sent at all and the count falls to 1.
    EXPECT_EQ(g.CodeLines(), (std::vector<std::string>{"+k=1", "+fmw=1111", "+k0=1357010"}))
        << "code 2 served only the 24-hour partition";
}

TEST(KeysPty, AConflictWithTheProgrammingCodeSendsNothing)
{
    CodesPage g;
    ASSERT_TRUE(g.connected);
    g.Blank();
    // Code 4 equals the programming code set by Blank.
    g.Use(4, "1111", {1});
    ASSERT_TRUE(g.Write());
    // On this conflict the write sends not even the count.
    EXPECT_TRUE(g.CodeLines().empty());
    // d.messages collects what is shown to the user; exactly one message is expected, carrying the
    // conflict text.
    ASSERT_EQ(g.d.messages.size(), 1u);
    EXPECT_NE(g.d.messages[0].find("Код для программирования совпадает с кодом постановки/снятия."),
              std::string::npos);
}

TEST(KeysPty, ARefusedCodeIsMarkedAndTheIncompleteCodesAreReported)
{
    // The panel refuses any record written to index 1, which is code 2 here.
    CodesPage g({"--reject", "+k1="});
    ASSERT_TRUE(g.connected);
    g.Blank();
    g.Use(1, "1357", {1});
    g.Use(2, "2468", {1});
    g.Use(3, "3579", {1});
    ASSERT_TRUE(g.Write());
    // The write stops at the first refused record, so +k2 for code 3 is never sent.
    EXPECT_EQ(g.CodeLines(), (std::vector<std::string>{"+k=3", "+fmw=1111", "+k0=1357010", "+k1=2468010"}));
    // Blue marks a code the panel accepted; red marks a code that was refused or never reached the
    // panel, and both of those are listed in the log.
    EXPECT_EQ(g.form().get("lbCode1").fontColor, "clBlue");
    EXPECT_EQ(g.form().get("lbCode2").fontColor, "clRed");
    EXPECT_EQ(g.form().get("lbCode3").fontColor, "clRed");
    EXPECT_TRUE(g.LogHas("Не записаны коды 2, 3"));

    // In the second round the records are accepted again but the programming code is refused.
    g.sim.control("unreject +k1=");
    g.sim.control("reject +fmw");
    ASSERT_TRUE(g.Write());
    // Once the programming code is refused, no code record follows it, and the general write error
    // is logged.
    EXPECT_EQ(g.CodeLines(), (std::vector<std::string>{"+k=3", "+fmw=1111"})) << "no codes after a refused programming code";
    EXPECT_TRUE(g.LogHas(kWriteError));
}

TEST(KeysPty, PartitionsAndLoopsPagesReadAndWriteTheCodesAlone)
{
    CodesPage g;
    ASSERT_TRUE(g.connected);
    // Each page selected here reads and writes the codes along with its own settings.
    for (int id : {page_id::kPartitions, page_id::kWiredLoops}) {
        SCOPED_TRACE(id);
        g.d.session.SelectPage(id);
        ASSERT_TRUE(g.Read());
        // A single count query and a single +k1 query per read show that the codes are read only
        // once.
        EXPECT_EQ(g.Count("+k"), 1);
        EXPECT_EQ(g.Count("+k1"), 1);
        ASSERT_TRUE(g.Write());
        EXPECT_EQ(g.Count("+fmw=1111"), 1);
        const std::vector<std::string> sent = g.Sent();
        // rfind at position 0 tests whether the last line sent starts with "+k".
        EXPECT_EQ(sent.back().rfind("+k", 0), 0u) << "the codes go last";
    }
    ASSERT_TRUE(g.Run([&g] { g.d.session.ReadAllCommand(); }));
    EXPECT_EQ(g.Count("+k"), 1) << "read all reads the codes on their own page only";
}
