// The companion reaches the radio pages that have no tree node by their identifier: the keypads
// and the smoke detector are read and printed; the smoke detector is written from a profile, and
// a refused pause exits 5 naming its control.
#include "CliProcess.h"

#include "tests/support/DevSimProcess.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace nvx::test {

// Each case presets one emulator value with --set, reads one page by its number and looks for one
// printed line.
TEST(CliCompanion, ReadsPagesWithoutATreeNode)
{
    struct Case {
        const char* name;
        std::vector<std::string> device;
        std::vector<std::string> arguments;
        int exitCode;
        std::string outContains;
    };
    const std::vector<Case> cases = {
        {"keypads", {"--set", "L2=2"}, {"--read-page", "45"}, 0, "etState3 = \"Добавлена\""},
        {"smoke detector", {"--set", "i=3"}, {"--read-page", "66"}, 0, "CheckBox2 = да"},
        {"characteristics", {"--set", "Rt=0708"}, {"--read-page", "2"}, 0, "rlbRT = \"   15 мин\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the panel emulator, and the case's presets are appended after it.
        std::vector<std::string> device{"--device", "panel"};
        device.insert(device.end(), c.device.begin(), c.device.end());
        DevSimProcess sim(device);
        std::vector<std::string> arguments{"--port", sim.portPath(), "--master-key", "1234"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // Output and error stream are searched together, so a line printed on either one satisfies
        // the case.
        EXPECT_NE((result.out + result.err).find(c.outContains), std::string::npos)
            << result.out << result.err;
    }
}

TEST(CliCompanion, WritesTheSmokeDetectorFromAProfileAndNamesARefusedPause)
{
    const std::string profile = ::testing::TempDir() + "smoke-profile.ini";
    // Any file left by an earlier run is removed, so the profile comes from this read alone.
    std::remove(profile.c_str());
    {
        // The emulator lives only inside this block. The read and the profile it writes are
        // finished before the edits below.
        DevSimProcess sim({"--device", "panel"});
        ASSERT_EQ(
            RunCli({"--port", sim.portPath(), "--master-key", "1234", "--read-all", "--profile", profile})
                .exitCode,
            0);
    }
    // The page's section as read, then LED on, buzzer off, a pause of 5 s.
    std::string text;
    {
        std::ifstream in(profile, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keys are searched only from this section header on. A key of the same name in an earlier
    // section is never edited.
    const std::size_t section = text.find("[Form7]");
    ASSERT_NE(section, std::string::npos);
    for (const auto& [key, value] :
         {std::pair{"CheckBox1", "1"}, std::pair{"CheckBox2", "0"}, std::pair{"ComboBox1", "2"}}) {
        // The leading newline makes the match start at a line start, so a longer key ending in the
        // same name is not taken.
        const std::size_t at = text.find(std::string("\n") + key + "=", section);
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t start = text.find('=', at) + 1;
        // Only the value is replaced, up to the line's CR or LF. The line ending stays as it was.
        text.replace(start, text.find_first_of("\r\n", start) - start, value);
    }
    // The edited profile is written once, and both passes below write from the same file.
    std::ofstream(profile, std::ios::binary) << text;

    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "pause refused" : "accepted");
        // Both passes start from i=2 and m=14. The refused pass also makes the emulator reject
        // every "+m=" command.
        std::vector<std::string> device{"--device", "panel", "--set", "i=2", "--set", "m=14"};
        if (refused)
            device.insert(device.end(), {"--reject", "+m="});
        DevSimProcess sim(device);
        const CliResult result = RunCli(
            {"--port", sim.portPath(), "--master-key", "1234", "--write-page", "66", "--profile", profile});
        EXPECT_EQ(result.exitCode, refused ? 5 : 0) << result.err;
        // i reaches 1 in both passes, so the refused pause affects only m. m stays at 14 when
        // refused and becomes 0A when accepted.
        EXPECT_EQ(sim.state()["i"], "1");
        EXPECT_EQ(sim.state()["m"], refused ? "14" : "0A");
        // The control lbPause is named in the error stream exactly when the pause was refused.
        EXPECT_EQ(result.err.find("lbPause") != std::string::npos, refused) << result.err;
    }
}

} // namespace nvx::test
