// The system events page against the emulated panel on a pty: the read and write sequences on both
// firmware generations, autotests reset by the write, the additional period written back as read,
// and refused exchanges marked and reported.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "pages/f_ATests.h"

using namespace nvx;
using namespace nvx::test;

namespace {

// The page logs these texts when a read or a write fails; the tests check only for their presence.
constexpr const char* kReadError = "Ошибка при чтении системных событий!";
constexpr const char* kWriteError = "Ошибка при записи системных событий!";

// Opens the system events page in its constructor, so each test only checks connected. The
// arguments go to the emulated panel (--set, --reject, --garble, --version).
class EventsPage : public PanelPageDriver<TformATests> {
public:
    explicit EventsPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kSystemEvents, arguments)
    {
        Open();
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(ATestsPty, ReadOnFirmware44ShowsAutotestsPeriodAndEvents)
{
    // AN=2 limits the page to two autotests, aa=0618 is the additional period, and WI=2D (45)
    // exceeds the delay's 30 limit.
    EventsPage g({"--set", "AN=2", "--set", "AH=08 20 17", "--set", "AM=05 10 15", "--set", "aa=0618", "--set",
                  "dt=00", "--set", "r=0", "--set", "PO=010", "--set", "WI=2D"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    // The default firmware is of the new generation, so the read sends +aa and +dt and no +AA.
    EXPECT_EQ(g.Sent(), (Lines{"+AN", "+AH", "+AM", "+aa", "+dt", "+r", "+PO", "+WI"}));
    const FormModel& f = g.form();
    EXPECT_EQ(f.index("ComboBox1"), 2);
    EXPECT_EQ(f.index("cbH1"), 8);
    EXPECT_EQ(f.index("cbH2"), 20);
    EXPECT_EQ(f.index("cbH3"), 0) << "a third item beyond two autotests is ignored";
    EXPECT_EQ(f.index("cbM2"), 10);
    EXPECT_EQ(f.index("DeltaHours"), 24);
    EXPECT_EQ(f.index("DeltaMinuts"), 0);
    EXPECT_TRUE(f.checked("CheckBox1")) << "tamper event switched off";
    EXPECT_FALSE(f.checked("cbRstEvent"));
    EXPECT_TRUE(f.checked("cbVosst"));
    EXPECT_EQ(f.text("ewi"), "30") << "45 minutes shown as the longest delay";
    EXPECT_TRUE(f.visible("gbDelta") && f.visible("gbTamper"));
    EXPECT_FALSE(f.visible("gbAA"));
    EXPECT_FALSE(g.LogHas(kReadError));
}

TEST(ATestsPty, FirmwareBelow44UsesTheHoursPeriodOnly)
{
    // 14.10.43 reads and writes only +AA (0C shows as 12 in caa); 14.10.44 reads and writes only
    // +aa and +dt.
    for (auto [version, hoursPeriod] : {std::pair{"14.10.43", true}, {"14.10.44", false}}) {
        SCOPED_TRACE(version);
        EventsPage g({"--version", version, "--set", "AA=0C"});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        EXPECT_EQ(g.Count("+AA"), hoursPeriod ? 1 : 0);
        EXPECT_EQ(g.Count("+aa") + g.Count("+dt"), hoursPeriod ? 0 : 2);
        EXPECT_EQ(g.form().visible("gbAA"), hoursPeriod);
        EXPECT_EQ(g.form().visible("gbDelta"), !hoursPeriod);
        EXPECT_EQ(g.form().text("caa"), hoursPeriod ? "12" : "0");
        ASSERT_TRUE(g.Write());
        EXPECT_EQ(g.Count("+AA=0C"), hoursPeriod ? 1 : 0);
        EXPECT_EQ(g.Count("+aa=0000") + g.Count("+dt=01"), hoursPeriod ? 0 : 2);
        EXPECT_FALSE(g.LogHas(kWriteError));
    }
}

TEST(ATestsPty, WriteResetsUnusedAutotestsAndKeepsThePeriodAsRead)
{
    // 0x0097 = 151 minutes shows as 2 hours and item 6 (150 minutes).
    EventsPage g({"--set", "aa=0097"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    FormModel& f = g.form();
    // cbH3 belongs to an autotest beyond the count, so the write sends 00 for it and resets it on
    // the page. The untouched period goes back as the read 0097, not the 0096 its items would
    // give.
    f.setIndex("cbH1", 9);
    f.setIndex("cbM1", 45);
    f.setIndex("cbH3", 7);
    f.setChecked("cbVosst", true);
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Sent(), (Lines{"+AN=1", "+AH0=09", "+AM0=45", "+AH1=00", "+AM1=00", "+AH2=00", "+AM2=00",
                               "+aa=0097", "+dt=01", "+r=1", "+PO=110", "+WI=0F"}));
    EXPECT_EQ(f.index("cbH3"), 0) << "the unused autotest is reset on the page";
    EXPECT_EQ(g.sim.state().at("AH"), "09 00 00");
    EXPECT_EQ(g.sim.state().at("aa"), "0097");

    // After the user changes the minutes item, the items are sent: 2 * 60 + 7 * 5 = 155 = 0x9B.
    f.setIndex("DeltaMinuts", 7);
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count("+aa=009B"), 1) << "changed by the user, the items are sent";
}

TEST(ATestsPty, SettingsNotReadAreMarkedAndKeptOutOfTheNextWriteUntilChanged)
{
    // +r is refused and the answers to +WI and +AH are garbled, so these three settings stay
    // unread. Their labels turn red, while a setting read correctly keeps a blue label.
    EventsPage g({"--reject", "+r", "--garble", "+WI", "--garble", "+AH", "--set", "AN=2", "--set", "AH=08 20 00",
                  "--set", "WI=1E"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    const FormModel& f = g.form();
    EXPECT_EQ(f.get("lRstEv").fontColor, "clRed");
    EXPECT_EQ(f.get("lwi").fontColor, "clRed");
    EXPECT_EQ(f.get("Label3").fontColor, "clRed") << "a garbled second autotest hour";
    EXPECT_EQ(f.get("lbEvents").fontColor, "clBlue");
    EXPECT_TRUE(g.LogHas(kReadError));
    EXPECT_TRUE(g.page().Unread("+WI") && g.page().Unread("+AH") && g.page().Unread("+r"));

    ASSERT_TRUE(g.Write());
    // Unread settings are left out of the write and the panel keeps its values; the other
    // settings, such as +AM0 and +PO, are still written.
    EXPECT_EQ(g.SentStartingWith({"+AH", "+r=", "+WI="}), Lines{}) << "shown values that were never read";
    EXPECT_EQ(g.Count("+AM0=30"), 1);
    EXPECT_EQ(g.Count("+PO=000"), 1);
    EXPECT_TRUE(g.LogHas("Не записаны настройки, которые не удалось прочитать"));
    EXPECT_EQ(g.sim.state().at("WI"), "1E");
    EXPECT_EQ(g.sim.state().at("AH"), "08 20 00");

    // Once the user changes them, the unread settings are sent. The panel refuses +r=1 again, so
    // its label stays red and the write error is logged.
    g.form().setText("ewi", "20");
    g.form().setIndex("cbH1", 6);
    g.form().setChecked("cbRstEvent", true);
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count("+WI=14"), 1);
    EXPECT_EQ(g.Count("+AH0=06"), 1);
    EXPECT_EQ(g.Count("+r=1"), 1) << "changed, it is sent; the panel refuses it";
    EXPECT_EQ(g.form().get("lRstEv").fontColor, "clRed");
    EXPECT_TRUE(g.LogHas(kWriteError));
}
