// The relays in a profile, as installers move them with nvx-cli: read from one panel into a
// profile, written from it into another, refused when the profile does not hold them.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "CliProcess.h"
#include "tests/support/DevSimProcess.h"

namespace nvx::test {
namespace {

// Returns the file's bytes unchanged; binary mode keeps the CR LF line endings. A missing file
// gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Emulator arguments for a panel. Its master key matches the one Args passes to the companion.
const std::vector<std::string> kPanel = {"--device", "panel", "--master-key", "4321"};

// Puts the connection arguments, port and master key, in front of the given action arguments.
std::vector<std::string> Args(const DevSimProcess& panel, std::vector<std::string> tail)
{
    std::vector<std::string> all = {"--port", panel.portPath(), "--master-key", "4321"};
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

TEST(CliRelays, AProfileCarriesEveryRelayFromOnePanelToAnother)
{
    // Starts from the plain panel arguments. Each preset below is added as a "--set" pair.
    std::vector<std::string> source = kPanel;
    // Every reaction on relay 1 at partition 1's exit delay, one on relay 1 and one on relay 2 at
    // partition 3's arming.
    for (const std::string& preset : {"dr02EC=FF11FFFFFFFFFFFF0FFF" + std::string(40, 'F'),
                                      "dr030C=00010203050F0E0D0C101112" + std::string(36, 'F'),
                                      std::string("dz=0001020304"), "df2=21" + std::string(36, '0')}) {
        source.push_back("--set");
        source.push_back(preset);
    }
    DevSimProcess from(source);
    // The profile lives in the emulator's directory, under a Cyrillic name.
    const std::string profile = from.directory() + "/реле.ini";
    const CliResult read = RunCli(Args(from, {"--read-page", "500", "--profile", profile}));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string saved = ReadText(profile);
    EXPECT_NE(saved.find("[formRadioRele01]"), std::string::npos);
    EXPECT_NE(saved.find("R2R3S1=10"), std::string::npos) << "relay 1, output 2, on 5 minutes at arming of 3";

    // The target panel has no presets, so every matching row below must have come through the
    // profile.
    DevSimProcess to(kPanel);
    const CliResult written = RunCli(Args(to, {"--write-page", "500", "--profile", profile}));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    auto from_state = from.state();
    auto to_state = to.state();
    // The comparison also covers dr02E6, which no preset set. Whatever the source holds there must
    // arrive too.
    for (const char* row : {"dr02EC", "dr030C", "dr02E6", "dz"})
        EXPECT_EQ(to_state[row], from_state[row]) << row;
}

// Reads only page 501. The profile must still hold the reaction set by the dr02EC preset.
TEST(CliRelays, ARelayPageReadKeepsTheReactionsItFetched)
{
    DevSimProcess panel({"--device", "panel", "--master-key", "4321", "--set", "df0=01" + std::string(36, '0'),
                         "--set", "dr02EC=FF11FFFFFFFFFFFF0FFF" + std::string(40, 'F')});
    const std::string profile = panel.directory() + "/реле1.ini";
    const CliResult read = RunCli(Args(panel, {"--read-page", "501", "--profile", profile}));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string saved = ReadText(profile);
    EXPECT_NE(saved.find("R2R3S1=10"), std::string::npos) << "relay 1, output 2, on 5 minutes at arming of 3";
    EXPECT_NE(saved.find("R1R3S1=12"), std::string::npos) << "no reaction";
}

// The profile holds only a connection section. The write must fail, name the missing relay section
// and send no "+dr" command.
TEST(CliRelays, AProfileWithoutTheRelaysIsNotWrittenToThem)
{
    DevSimProcess panel(kPanel);
    const std::string profile = panel.directory() + "/старый.ini";
    std::ofstream(profile, std::ios::binary) << "[Connect]\r\nComPort=ttyS0\r\n";
    const CliResult result = RunCli(Args(panel, {"--write-page", "500", "--profile", profile}));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("formRadioRele01"), std::string::npos) << result.err;
    EXPECT_EQ(panel.wireLog().find("+dr"), std::string::npos);
}

} // namespace
} // namespace nvx::test
