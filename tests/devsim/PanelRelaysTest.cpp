// The panel's radio relays: the reaction rows and their write form, the relay states and
// partitions, delete and reset, and the relay learn command's verdicts.
#include "EmulatedDevice.h"

#include <gtest/gtest.h>

namespace nvx::test {
namespace {

const std::string kLearnValues = [] {
    std::string values;
    for (int i = 0; i < 18; ++i)
        values += "80";
    return values;
}();

struct RelayPanel : EmulatedDevice {
    explicit RelayPanel(std::vector<std::string> options = {}) : EmulatedDevice(WithPanel(std::move(options)))
    {
        ask("+id=1234");
    }
    std::string learn(const std::string& line)
    {
        port.send(line + "\r");
        return port.receiveFor(std::chrono::milliseconds(600));
    }
    static std::vector<std::string> WithPanel(std::vector<std::string> options)
    {
        options.insert(options.begin(), {"--device", "panel", "--learn-delay-ms", "100"});
        return options;
    }
};

TEST(DevSimPanelRelays, RowsStatesAndPartitionsHoldTheirForms)
{
    RelayPanel panel;
    const std::string noReactions(60, 'F');
    EXPECT_EQ(panel.ask("+dr02E6"), "+dr02E6\r02E6" + noReactions + "\r\nOK\r\n");
    const std::string row = "11" + std::string(58, '0');
    EXPECT_EQ(panel.ask("+dr02ec=" + row), "+dr02ec=" + row + "\rOK\r\n");
    EXPECT_EQ(panel.process.state().at("dr02EC"), row);
    EXPECT_EQ(panel.ask("+df1"), "+df1\r10" + std::string(36, '0') + "\r\nOK\r\n");
    EXPECT_EQ(panel.ask("+dz"), "+dz\r0000000000\r\nOK\r\n");
    EXPECT_EQ(panel.ask("+dz3=05"), "+dz3=05\rOK\r\n");
    EXPECT_EQ(panel.process.state().at("dz"), "0000000500");
    for (const std::string& refused :
         std::vector<std::string>{"+dr02E6=" + row.substr(2), "+dr02E5", "+dr0200=" + row,
                                  "+df1=" + std::string(34, '0'), "+dz5=01", "+dz0=1", "+df5"})
        EXPECT_EQ(panel.ask(refused), refused + "\rERR\r\n") << refused;
    // The signal monitor's "+dr" (the battery flags) is not a relay row.
    EXPECT_EQ(panel.ask("+dr"), "+dr\r" + std::string(32, '0') + "\r\nOK\r\n");

    EXPECT_EQ(panel.ask("+de"), "+de\rOK\r\n");
    EXPECT_EQ(panel.process.state().at("dr02EC"), noReactions);
    EXPECT_EQ(panel.process.state().at("dz"), "0000000000");
}

TEST(DevSimPanelRelays, LearnVerdictsAndDelete)
{
    struct Case {
        const char* result;
        std::string answer;
        const char* states; // df0 afterwards, first two characters
    };
    const Case cases[] = {
        {"found", "r00" + kLearnValues + "\r\n", "01"},
        {"known:01", "r00RESETADD\r\n", "01"},
        {"absent", "r00\r\n", "00"},
        {"silent", "", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        RelayPanel panel({"--learn-result", c.result});
        const std::string learn = "+L0=" + kLearnValues;
        EXPECT_EQ(panel.ask(learn), learn + "\rERR\r\n") << "only in learn mode 5";
        EXPECT_EQ(panel.ask("+l=5"), "+l=5\rOK\r\n");
        EXPECT_EQ(panel.learn(learn), learn + "\r" + c.answer);
        EXPECT_EQ(panel.process.state().at("df0").substr(0, 2), c.states);
    }
    RelayPanel panel({"--set", "df2=21" + std::string(36, '0')});
    EXPECT_EQ(panel.ask("+dl2"), "+dl2\rOK\r\n");
    EXPECT_EQ(panel.process.state().at("df2").substr(0, 2), "20");
}

} // namespace
} // namespace nvx::test
