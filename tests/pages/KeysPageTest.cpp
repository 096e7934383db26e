// The codes page without a line: its wire encodings, the clean-up before a write, the code
// normalisation, the defaults and the 24-hour partition rule it shares with the partitions page.
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "device/PageDirectory.h"
#include "pages/KeysWire.h"
#include "pages/f_Keys.h"
#include "pages/f_Razd.h"
#include "shell/Session.h"

using namespace nvx;

namespace {

// Builds an in-use record, by default in partition 1 only and without duress.
CodeRecord InUse(const std::string& code, std::uint8_t partitions = 0x01, bool duress = false)
{
    return CodeRecord{code, partitions, duress};
}

}  // namespace

// The count is hex with surrounding spaces ignored and is capped at ten. A record is four digits,
// one separator, two hex partition digits and a 0/1 duress flag, so 1234,031 means partitions 0x03
// with duress.
TEST(KeysWire, CountAndRecordAnswers)
{
    EXPECT_EQ(DecodeCodeCount("2"), 2);
    EXPECT_EQ(DecodeCodeCount(" A "), 10);
    EXPECT_EQ(DecodeCodeCount("0C"), 10) << "more than ten counts as ten";
    for (const char* bad : {"", " ", "G", "100"})
        EXPECT_FALSE(DecodeCodeCount(bad).has_value()) << bad;

    EXPECT_EQ(DecodeCodeRecord("1234,031"), InUse("1234", 0x03, true));
    EXPECT_EQ(DecodeCodeRecord("0042 200"), InUse("0042", 0x20, false));
    // Rejected in turn: a short partition field, a letter in the code, a bad hex digit, a flag
    // other than 0 or 1, and a trailing character.
    for (const char* bad : {"1234,03", "12a4,031", "1234,0G1", "1234,032", "1234,0310"})
        EXPECT_FALSE(DecodeCodeRecord(bad).has_value()) << bad;

    // Encoding drops the separator, so code 1234, set 03 and duress 1 give 1234031.
    EXPECT_EQ(EncodeCodeRecord(InUse("1234", 0x03, true)), "1234031");
    EXPECT_EQ(EncodeCodeRecord(InUse("0007", 0x3F, false)), "00073F0");
}

TEST(KeysWire, NormalisationGivesFourDigits)
{
    // Spaces become zeros and short codes are padded on the left. Letters, or more than four
    // characters, give 0000.
    for (auto [typed, shown] : {std::pair{"12", "0012"}, {"1 2 ", "1020"}, {"", "0000"}, {"ab", "0000"},
                                {"0815", "0815"}, {"99999", "0000"}})
        EXPECT_EQ(NormaliseCode(typed), shown) << typed;
}

// A later record whose code matches an earlier in-use one is dropped, and the remaining in-use
// records move up in order. The return value is how many remain.
TEST(KeysWire, CleanUpDropsLaterDuplicatesThenCompacts)
{
    {
        CodeRecords records;
        records[2] = InUse("4444");
        records[6] = InUse("4444", 0x02, true);
        EXPECT_EQ(CleanUpCodes(records), 1);
        // The survivor is the earlier record, with partition 1 and no duress, not the later duress
        // one.
        EXPECT_EQ(records[0], InUse("4444")) << "code 3 moved to place 1";
        for (std::size_t i = 1; i < records.size(); ++i)
            EXPECT_FALSE(records[i].InUse()) << i;
    }
    {
        CodeRecords records;
        records[4] = InUse("5555");
        records[9] = InUse("1010", 0x04);
        records[1].code = "5555";  // not in use: no duplicate of anything
        EXPECT_EQ(CleanUpCodes(records), 2);
        EXPECT_EQ(records[0], InUse("5555"));
        EXPECT_EQ(records[1], InUse("1010", 0x04));
        // Places left behind by compaction end as default records.
        EXPECT_EQ(records[4], CodeRecord{});
        EXPECT_EQ(records[9], CodeRecord{});
    }
}

// Uses a whole Session so the codes page finds the partitions page the way the program registers
// them.
class KeysPageRules : public ::testing::Test {
protected:
    KeysPageRules() { partitions().LoadState(ini); }

    TformKeys& page() { return *dynamic_cast<TformKeys*>(session.Page(page_id::kCodes)); }
    TformRazd& partitions() { return *dynamic_cast<TformRazd*>(session.Page(page_id::kPartitions)); }
    FormModel& form() { return page().Form(); }

    Session session;
    IniFile ini{"/nonexistent/keys-rules.ini"};
};

// Setting text normalises it at once, so the edit reads back as four digits.
TEST_F(KeysPageRules, EditsSettleOnFourDigits)
{
    form().setText("etCode4", "7");
    EXPECT_EQ(form().text("etCode4"), "0007");
    form().setText("meMCode", " 9");
    EXPECT_EQ(form().text("meMCode"), "0009");
}

// Defaults give master code 1111, code 1 1234 and code 2 a named constant, with every other code
// 0000. Only codes 1 and 2 tick partitions 1 and 2, and only code 2 has cbForce set.
TEST_F(KeysPageRules, DefaultsGiveTheMasterKeyAndADuressCode)
{
    form().setText("etCode5", "4321");
    form().setChecked("cbRazd53", true);
    page().SetDefaults();
    EXPECT_EQ(form().text("meMCode"), "1111");
    EXPECT_EQ(form().text("etCode1"), "1234");
    EXPECT_EQ(form().text("etCode2"), TformKeys::kSecondDefaultCode);
    EXPECT_EQ(form().text("etCode5"), "0000");
    for (int i = 1; i <= kCodeCount; ++i)
        for (int p = 1; p <= kPartitionCount; ++p)
            EXPECT_EQ(form().checked(TformKeys::PartitionBoxName(i, p)), i <= 2 && p <= 2) << i << "/" << p;
    EXPECT_FALSE(form().checked("cbForce1"));
    EXPECT_TRUE(form().checked("cbForce2"));
}

// Ticking cb24h3 on the partitions page must at once disable and untick partition 3 for every
// code. Clearing it re-enables the boxes, but the ticks do not come back.
TEST_F(KeysPageRules, ATwentyFourHourPartitionLocksItsBoxesUntilItIsNoLonger)
{
    form().setChecked("cbRazd13", true);
    form().setChecked("cbRazd73", true);
    partitions().Form().setChecked("cb24h3", true);
    for (int i = 1; i <= kCodeCount; ++i) {
        EXPECT_FALSE(form().enabled(TformKeys::PartitionBoxName(i, 3))) << i;
        EXPECT_FALSE(form().checked(TformKeys::PartitionBoxName(i, 3))) << i;
        EXPECT_TRUE(form().enabled(TformKeys::PartitionBoxName(i, 2))) << i;
    }
    partitions().Form().setChecked("cb24h3", false);
    EXPECT_TRUE(form().enabled("cbRazd13"));
    EXPECT_FALSE(form().checked("cbRazd13"));
}
