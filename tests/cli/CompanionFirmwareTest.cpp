// nvx-cli --update-firmware against the emulated panel: the embedded image or a HEX file, the new
// connection after the wait, the verdict on the version and the exit code.
#include "CliProcess.h"

#include "tests/firmware/HexRecords.h"
#include "tests/support/DevSimProcess.h"

#include <fstream>

#include <gtest/gtest.h>

namespace nvx::test {
namespace {

// Counts every place where what starts in text. The search resumes one character after each hit,
// so overlapping matches count too: "+W+W" holds "+W" twice.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each row of the table runs on a fresh emulator and a fresh companion process. Nothing carried
// over from one row, whether wire log, state or files, can affect the next.
TEST(CompanionFirmware, UpdatesReconnectsAndJudgesTheVersion)
{
    // Five data records at consecutive offsets, closed by a record with no data. The file has no
    // gap, so the companion accepts it.
    const std::string fiveRows = DataRecord(0x00) + DataRecord(0x10) + DataRecord(0x20) + DataRecord(0x30) +
                                 DataRecord(0x40) + HexRecord(1, 0, {});
    const struct {
        const char* name;
        std::vector<std::string> device;
        std::string file; // empty: the embedded image
        int exitCode;
        // The number of "+W" commands expected in the emulator's wire log. It is 0 when the panel
        // already reports a newer version and nothing is sent.
        std::size_t blocks;
        // Searched in both streams together, so a case need not say which stream carries the
        // message.
        const char* said; // in the output or the error stream
    } cases[] = {
        {"embedded image", {}, "", 0, 1964, "Новая прошивка работает: панель сообщает версию 46."},
        {"panel newer than the image", {"--version", "14.10.47"}, "", 0, 0, "Перепрошивка не требуется"},
        {"commit refused", {"--reject", "+EE"}, "", 5, 1964, "Панель не приняла команду завершения"},
        {"file of five rows", {}, fiveRows, 0, 2, "Новая прошивка работает: панель сообщает версию 46."},
        {"panel keeps its old firmware",
         {"--firmware-version", "14.10.45"},
         fiveRows,
         5,
         2,
         "Панель сообщает прежнюю версию прошивки 45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's own emulator arguments go after the common ones.
        std::vector<std::string> simArguments = {"--device", "panel", "--reprogram-ms", "300"};
        simArguments.insert(simArguments.end(), c.device.begin(), c.device.end());
        DevSimProcess sim(simArguments);
        std::vector<std::string> arguments = {"--port", sim.portPath(), "--update-wait-ms",
                                              "500",    "--yes",        "--update-firmware"};
        // An empty file leaves the update option without a path, so the companion takes its
        // embedded image.
        if (!c.file.empty()) {
            const std::string path = sim.directory() + "/new.hex";
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before RunCli reads it.
            std::ofstream(path, std::ios::binary) << c.file;
            arguments.push_back(path);
        }
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE((result.out + result.err).find(c.said), std::string::npos) << result.out << result.err;
        const std::string wire = sim.wireLog();
        // Counts over the whole wire log. The reconnect after the wait must add no further "+W".
        EXPECT_EQ(Count(wire, "+W"), c.blocks);
    }
}

// The records sit at 0x00 and 0x20 with nothing at 0x10, so the second line is reported as a gap.
// Exit 2 together with an empty wire log shows the file is checked before anything reaches the
// port.
TEST(CompanionFirmware, RefusesADamagedFileBeforeTouchingThePort)
{
    DevSimProcess sim({"--device", "panel"});
    const std::string path = sim.directory() + "/gap.hex";
    std::ofstream(path, std::ios::binary) << DataRecord(0x00) + DataRecord(0x20);
    const CliResult result = RunCli({"--port", sim.portPath(), "--update-firmware", path});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("строка 2: пропуск в адресах"), std::string::npos) << result.err;
    EXPECT_EQ(sim.wireLog(), "");
}

// The sensor is detected as the wrong device: the run exits 4 and sends no block at all.
TEST(CompanionFirmware, AMotionSensorIsNoPanelToUpdate)
{
    DevSimProcess sim({"--device", "sensor"});
    const CliResult result = RunCli({"--port", sim.portPath(), "--update-firmware", "--yes"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(Count(sim.wireLog(), "+W"), 0u);
}

} // namespace
} // namespace nvx::test
