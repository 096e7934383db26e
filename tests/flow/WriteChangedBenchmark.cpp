// Measures writing a profile to the emulated panel at the real line rate when the panel differs
// from it in one field of one page: write all, against write changed (the compare that finds the
// page included), once with the compare reading every page and once reading only the named page.
// Each figure stands beside the time its own bytes of both directions need on the wire at 19200
// baud with 11 bits a character.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "DevSimProcess.h"
#include "SessionDriver.h"
#include "device/PageDirectory.h"
#include "shell/ProfileComparison.h"

using namespace nvx;
using namespace nvx::test;

namespace {

struct Figure {
    double elapsed = 0;
    double lineSeconds = 0;
};

// Runs `work` and measures it with the bytes it moved; false when it failed.
bool Measure(DevSimProcess& sim, const std::function<bool()>& work, Figure& figure)
{
    const std::size_t sentBefore = sim.wireLog().size();
    const std::size_t receivedBefore = sim.bytesSent();
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        return false;
    figure.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t bytes = sim.wireLog().size() - sentBefore + sim.bytesSent() - receivedBefore;
    figure.lineSeconds = bytes * 11.0 / 19200.0;
    return true;
}

bool Finished(SessionDriver& d, const char* notice)
{
    return d.WaitForJob() && !d.messages.empty() && d.messages.back() == notice;
}

} // namespace

int main()
{
    // The GPRS user and password as the page sends them when empty, so write all changes nothing else.
    DevSimProcess sim(
        {"--device", "panel", "--paced", "--reply-delay-ms", "0", "--set", "GU=gprs", "--set", "GP=gprs"});
    SessionDriver d;
    if (!d.Connect(sim.portPath())) {
        std::fprintf(stderr, "connection failed: %s\n", d.session.Splash().text("Panel2").c_str());
        return 1;
    }
    d.session.ReadAllCommand();
    if (!Finished(d, "Чтение всех параметров завершено!")) {
        std::fprintf(stderr, "read all did not finish\n");
        return 1;
    }
    IniFile profile{std::filesystem::path()};
    d.session.SaveConnectionSettings(profile);
    const auto differInOneField = [&] {
        sim.control("set o 0051");
        return true;
    };

    Figure writeAll;
    differInOneField();
    const bool wroteAll = Measure(
        sim,
        [&] {
            d.session.LoadConnectionSettings(profile);
            d.messages.clear();
            d.session.WriteAllCommand();
            return Finished(d, "Запись всех параметров завершена!");
        },
        writeAll);

    // Compare, then write the pages that differ, as the companion's write changed does.
    const auto writeChanged = [&](const std::vector<int>& compared) {
        d.messages.clear();
        d.session.ReadPagesCommand(compared);
        if (!Finished(d, TDevVeltra::kSelectedPagesRead))
            return false;
        const Comparison comparison = ComparePages(d.session.Pages(), compared, compared, profile);
        const std::vector<int> pages = comparison.PagesToWrite(WriteAllOrder());
        if (pages != std::vector<int>{page_id::kGeneral}) {
            for (const FieldDifference& f : comparison.differences)
                std::fprintf(stderr, "unexpected difference: %s %s\n", f.page.c_str(), f.key.c_str());
            return false;
        }
        d.session.LoadConnectionSettings(profile);
        d.messages.clear();
        d.session.WritePagesCommand(pages);
        return Finished(d, TDevVeltra::kSelectedPagesWritten);
    };
    Figure changed, changedNamed;
    differInOneField();
    const bool wroteChanged = Measure(
        sim, [&] { return writeChanged(ComparablePages()); }, changed);
    differInOneField();
    const bool wroteNamed = Measure(
        sim, [&] { return writeChanged({page_id::kGeneral}); }, changedNamed);
    d.session.Disconnect();
    if (!wroteAll || !wroteChanged || !wroteNamed) {
        std::fprintf(stderr, "a write did not finish as expected\n");
        return 1;
    }

    const auto print = [&](const char* what, const Figure& f) {
        std::printf(
            "%s: %.3f s elapsed (%.0f %% of write all); the line needs %.3f s for its bytes both ways\n",
            what, f.elapsed, 100.0 * f.elapsed / writeAll.elapsed, f.lineSeconds);
    };
    print("write all", writeAll);
    print("write changed, compare of every page", changed);
    print("write changed, compare of the named page (--pages 16)", changedNamed);
    // The emulator paces only its own answers; the program's commands cross the pseudo-terminal at once.
    std::printf("target: write changed under 25 %% of write all\n");
    // A compare reads every value it compares, and a page's read carries as many bytes as its write:
    // no pacing of the program's own can bring it under the line's time for those bytes.
    std::printf("floor with a compare of every page: %.0f %% of write all (the line's time for its bytes)\n",
                100.0 * changed.lineSeconds / writeAll.elapsed);
    return 0;
}
