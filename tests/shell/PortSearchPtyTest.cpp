/*
 * Tests the port search, which probes each listed port in turn and stops at the first one that
 * answers. The ports are an emulated device on one pseudo-terminal and a pseudo-terminal that
 * stays silent. SilentPty gives a port that opens but never replies and records what was written
 * to it. DrainLog collects the log lines the search queued. The dialog tests check how the search
 * fills the port list, the progress bar and the warning, including the warning for ports the user
 * may not open.
 */
#include "shell/ConnectDialogRules.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Session.h"
#include "shell/WindowModels.h"
#include "tests/support/DevSimProcess.h"
#include "tests/support/Unprivileged.h"

namespace nvx {
namespace {

using Ports = std::vector<std::string>;

// A pseudo-terminal that never answers: the test holds its master end and only listens.
class SilentPty {
public:
    // posix_openpt, grantpt and unlockpt must all succeed before ptsname can give the slave path
    // the program opens; any failure throws.
    SilentPty() : master_(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        path_ = ::ptsname(master_);
    }
    // Closing the master ends the pseudo-terminal; copying is deleted so that only one object ever
    // closes it.
    ~SilentPty() { ::close(master_); }
    SilentPty(const SilentPty&) = delete;
    SilentPty& operator=(const SilentPty&) = delete;

    const std::string& path() const { return path_; }

    // What the program wrote to the port, waiting up to a second for the first bytes.
    std::string received() const
    {
        std::string bytes;
        pollfd readable{master_, POLLIN, 0};
        // Waits up to 1000 ms for the first bytes, then 50 ms for each further chunk, so it
        // returns once the writer goes quiet; with nothing written it returns empty after a
        // second.
        while (::poll(&readable, 1, bytes.empty() ? 1000 : 50) > 0) {
            char buffer[64];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            // A read error or end of file stops the collection and keeps what was gathered so far.
            if (count <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        return bytes;
    }

private:
    int master_;
    std::string path_;
};

// Only the log target is set, so the lines come back in the order the search queued them.
std::vector<std::string> DrainLog(TOutArray& queue)
{
    std::vector<std::string> lines;
    DrainTargets targets;
    targets.appendLog = [&](const std::string& line) { lines.push_back(line); };
    queue.Drain(targets);
    return lines;
}

// In each case the emulator's port comes back with the label from its reply in brackets, and the
// wire carries only the probe for the kind of device asked for. When the silent port is first, the
// callback sees both ports and the silent one gets the probe. When the emulator is first, the
// callback sees only the emulator and the silent port gets nothing.
TEST(PortSearch, StopsAtTheFirstPortThatAnswersAndLabelsIt)
{
    const struct {
        const char* name;
        std::vector<std::string> emulator;
        bool modem;
        bool answeringFirst;
        std::string probeOnWire;
        std::string label;
    } cases[] = {
        {"sensor behind a silent port", {}, false, false, "+v\r", "14.3.40"},
        {"modem behind a silent port", {"--modem"}, true, false, "AT+GMR\r", "SIM900"},
        {"sensor before a silent port", {}, false, true, "+v\r", "14.3.40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::DevSimProcess emulator(c.emulator);
        SilentPty silent;
        TOutArray queue;
        PortProbe probe;
        probe.queue = &queue;
        probe.modem = c.modem;
        const Ports ports = c.answeringFirst ? Ports{emulator.portPath(), silent.path()}
                                             : Ports{silent.path(), emulator.portPath()};
        Ports probed;

        const auto found =
            SearchPorts(probe, ports, [&](const std::string& port) { probed.push_back(port); }).found;

        EXPECT_EQ(found, emulator.portPath() + " (" + c.label + ")") << emulator.trace();
        EXPECT_EQ(emulator.wireLog(), c.probeOnWire);
        EXPECT_EQ(probed, c.answeringFirst ? Ports{emulator.portPath()} : ports);
        EXPECT_EQ(silent.received(), c.answeringFirst ? "" : c.probeOnWire);
    }
}

// The list holds a missing port and a silent one. The search logs the failed open, goes on to
// probe the silent port, then empties the list and hides the bar. While it runs, the callback sees
// the bar visible with the values 0, 1 and 2, the maximum being the number of ports.
TEST(PortSearch, NothingAnsweringLeavesAnEmptyListAndTheWarning)
{
    SilentPty silent;
    TOutArray queue;
    PortProbe probe;
    probe.queue = &queue;
    auto dialog = BuildConnectDialogModel();
    FillPortList(*dialog, {"ttyS0", "ttyUSB0"});
    const Ports ports{"/dev/nvx-no-such-port", silent.path()};
    std::vector<int> progressSeen;

    const SearchOutcome outcome = SearchFromDialog(*dialog, probe, ports, [&] {
        EXPECT_TRUE(dialog->visible("ProgressBar1"));
        progressSeen.push_back(dialog->get("ProgressBar1").value);
    });

    EXPECT_FALSE(outcome.pressOk);
    EXPECT_EQ(outcome.warning, "Устройство не найдено");
    const Control list = dialog->get("ComPorts");
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.text, "");
    EXPECT_FALSE(dialog->visible("ProgressBar1"));
    EXPECT_EQ(dialog->get("ProgressBar1").maximum, 2);
    EXPECT_EQ(progressSeen, (std::vector<int>{0, 1, 2}));
    // The port that would not open is logged, and the search went on to the next one.
    const auto log = DrainLog(queue);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(" # !!! Ошибка открытия COM порта: ") != std::string::npos;
    }));
    EXPECT_EQ(silent.received(), "+v\r");
}

// A user who may open no port must not be told only that no device answered.
TEST(PortSearch, PortsClosedToTheUserAreNamedAsSkipped)
{
    test::FreePty closed;
    // Mode 0 closes the node to everyone but root, so the search runs as an unprivileged user. The
    // warning must start with the not-found text and the skipped port, and must also carry the
    // chmod remedy for that port.
    ASSERT_EQ(::chmod(closed.path().c_str(), 0), 0);
    const std::string warning = test::RunUnprivileged([&] {
        TOutArray queue;
        PortProbe probe;
        probe.queue = &queue;
        auto dialog = BuildConnectDialogModel();
        return SearchFromDialog(*dialog, probe, {"/dev/nvx-no-such-port", closed.path()}).warning;
    });
    EXPECT_EQ(
        warning.rfind("Устройство не найдено\nПропущены порты без прав доступа: " + closed.path() + ".\n", 0),
        0u)
        << warning;
    EXPECT_NE(warning.find("sudo chmod 660 " + closed.path()), std::string::npos) << warning;
}

// A single answering port replaces the earlier items with one labelled item, which is selected and
// shown as the text. PortNameOf strips the label to give back the path, and pressOk is set with no
// warning.
TEST(PortSearch, TheAnsweringDeviceBecomesTheChosenPort)
{
    test::DevSimProcess emulator;
    TOutArray queue;
    PortProbe probe;
    probe.queue = &queue;
    auto dialog = BuildConnectDialogModel();
    FillPortList(*dialog, {"ttyS0"});

    const SearchOutcome outcome = SearchFromDialog(*dialog, probe, {emulator.portPath()});

    EXPECT_TRUE(outcome.pressOk);
    EXPECT_EQ(outcome.warning, "");
    const std::string item = emulator.portPath() + " (14.3.40)";
    const Control list = dialog->get("ComPorts");
    EXPECT_EQ(list.items, Ports{item});
    EXPECT_EQ(list.index, 0);
    EXPECT_EQ(list.text, item);
    EXPECT_EQ(PortNameOf(list.text), emulator.portPath());
}

} // namespace
} // namespace nvx
