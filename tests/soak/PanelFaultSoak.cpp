// The panel's fault soak: page reads and writes, read all and the history file through the companion
// against the emulated panel over a faulty line, many runs at once, counting the runs that ended with
// success while their result differs from a clean run's.
// Usage: panel_fault_soak [--runs N] [--parallel P] [--seconds S] [--strict 0|1]. Strict by default: it
// fails when such a run was found. The runs are seeded, so a failure repeats with the command it prints.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "PanelSoakRuns.h"
#include "SoakRunner.h"

int main(int argc, char** argv)
{
    const nvx::test::SoakOptions options = nvx::test::ParseSoakOptions(argc, argv, {1000, 256, 900, true});
    std::string folder = (std::filesystem::temp_directory_path() / "nvx-panel-soak-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    int status = 1;
    try {
        const auto start = std::chrono::steady_clock::now();
        const nvx::test::PanelSoakRuns panel(folder);
        const nvx::test::SoakFigures figures = nvx::test::RunSoak(
            options.runs + panel.Silences(), [&panel](int index) { return panel.Run(index); }, options.parallel,
            std::chrono::seconds(options.seconds));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const std::string& run : figures.falseRuns)
            std::printf("FALSE %s\n", run.c_str());
        std::printf("panel fault soak: %d runs (%d silences, the rest 1-5 %% garbage, a quarter with a dropped "
                    "line) in %.0f s: %d failures reported, %d false successes\n",
                    figures.runs, panel.Silences(), took, figures.failuresReported, figures.falseSuccesses);
        status = options.strict && figures.falseSuccesses != 0 ? 1 : 0;
    } catch (const std::exception& e) {
        std::printf("panel fault soak could not run: %s\n", e.what());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
