// The engineering numbers page against the emulated panel on a pty: the read and write sequences,
// the flag switched off with no numbers, and a number whose read failed kept out of the next write.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "pages/fEnNumber.h"

using namespace nvx;
using namespace nvx::test;

namespace {

// The page logs these texts when a read or a write of the engineering numbers fails.
constexpr const char* kReadError = "Ошибка при чтении инженерных номеров!";
constexpr const char* kWriteError = "Ошибка при записи инженерных номеров!";

// Opens the engineering numbers page on the emulated panel in its constructor; the arguments
// configure the panel.
class NumbersPage : public PanelPageDriver<TFormEnNumber> {
public:
    explicit NumbersPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kEngineerNumbers, arguments)
    {
        Open();
    }
};

}  // namespace

TEST(EnNumberPty, ReadShowsTheFlagAndTheNumbers)
{
    // The panel entries j0..j4 fill etN1..etN5, so j4 appears in etN5. Text typed into etN2 before
    // the read is cleared by it.
    NumbersPage g({"--set", "E=1", "--set", "j0=+79001234567", "--set", "j4=112"});
    ASSERT_TRUE(g.connected);
    g.form().setText("etN2", "555");
    ASSERT_TRUE(g.Read());
    EXPECT_EQ(g.Sent(), (std::vector<std::string>{"+E", "+j0", "+j1", "+j2", "+j3", "+j4"}));
    EXPECT_TRUE(g.form().checked("cbEnNumber"));
    EXPECT_TRUE(g.form().enabled("etN1"));
    EXPECT_EQ(g.form().text("etN1"), "+79001234567");
    EXPECT_EQ(g.form().text("etN2"), "") << "emptied before the read";
    EXPECT_EQ(g.form().text("etN5"), "112");
    EXPECT_EQ(g.form().get("lN5").fontColor, "clBlue");
    EXPECT_FALSE(g.LogHas(kReadError));

    // Changing the emulator's E to 2 shows that any value other than 1 unchecks the flag and
    // disables the number fields.
    g.sim.control("set E 2");
    ASSERT_TRUE(g.Read());
    EXPECT_FALSE(g.form().checked("cbEnNumber")) << "anything but 1 is off";
    EXPECT_FALSE(g.form().enabled("etN1"));
}

TEST(EnNumberPty, WriteSendsEveryNumberAndNoNumbersSwitchTheFlagOff)
{
    NumbersPage g;
    ASSERT_TRUE(g.connected);
    // The write sends +E and then +J0..+J4 (upper case), with empty fields sent as empty values.
    // When every number is empty, +E=0 goes out and the flag is unchecked on the page.
    g.form().setChecked("cbEnNumber", true);
    g.form().setText("etN2", "+7495");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Sent(), (std::vector<std::string>{"+E=1", "+J0=", "+J1=+7495", "+J2=", "+J3=", "+J4="}));
    EXPECT_EQ(g.sim.state().at("j1"), "+7495");

    g.form().setText("etN2", "");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Sent(), (std::vector<std::string>{"+E=0", "+J0=", "+J1=", "+J2=", "+J3=", "+J4="}));
    EXPECT_FALSE(g.form().checked("cbEnNumber"));
    EXPECT_FALSE(g.LogHas(kWriteError));
}

TEST(EnNumberPty, ANumberNotReadIsNotErasedByTheNextWrite)
{
    // A garbled answer to +j2 marks number 3 red and leaves it empty. The next write skips +J2=
    // and keeps E=1, so the panel's stored number survives.
    NumbersPage g({"--set", "E=1", "--set", "j2=+79001234567", "--garble", "+j2"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    EXPECT_TRUE(g.LogHas(kReadError));
    EXPECT_TRUE(g.LogHas("Номер 3 не прочитан"));
    EXPECT_EQ(g.form().get("lN3").fontColor, "clRed");
    EXPECT_EQ(g.form().text("etN3"), "");

    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Sent(), (std::vector<std::string>{"+E=1", "+J0=", "+J1=", "+J3=", "+J4="}))
        << "the flag stays on: the number not read may be there";
    EXPECT_EQ(g.sim.state().at("j2"), "+79001234567");

    // Once the user types the number again, +J2 is written.
    g.form().setText("etN3", "+7812");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count("+J2=+7812"), 1) << "entered again, it is written";
}

TEST(EnNumberPty, ARefusedNumberIsMarkedAndTheWriteGoesOn)
{
    // The panel refuses +J1= only: lN2 turns red and the write error is logged, yet the write
    // still reaches +J4=.
    NumbersPage g({"--reject", "+J1="});
    ASSERT_TRUE(g.connected);
    g.form().setChecked("cbEnNumber", true);
    g.form().setText("etN1", "01");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count("+J4="), 1);
    EXPECT_EQ(g.form().get("lN2").fontColor, "clRed");
    EXPECT_TRUE(g.LogHas(kWriteError));
}
