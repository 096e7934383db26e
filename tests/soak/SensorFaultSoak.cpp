// The sensor flow's fault soak: the companion against the emulated sensor over a faulty line, many
// runs at once, counting the runs that told the installer something the sensor does not hold.
// Usage: sensor_fault_soak [--runs N] [--parallel P] [--seconds S] [--strict 0|1]; exit 1 when such a
// run was found (unless --strict 0).
#include <chrono>
#include <cstdio>
#include <string>

#include "SensorSoakRuns.h"
#include "SoakRunner.h"

int main(int argc, char** argv)
{
    const nvx::test::SoakOptions options = nvx::test::ParseSoakOptions(argc, argv, {2000, 256, 900, true});
    const auto start = std::chrono::steady_clock::now();
    const nvx::test::SoakFigures figures = nvx::test::RunSoak(
        options.runs + nvx::test::kSensorSilences, nvx::test::SensorSoakRun, options.parallel,
        std::chrono::seconds(options.seconds));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& run : figures.falseRuns)
        std::printf("FALSE %s\n", run.c_str());
    std::printf("sensor fault soak: %d runs (%d silences, the rest 1-5 %% garbage, a third with a dropped line) "
                "in %.0f s: %d failures reported, %d false states, %d false successes\n",
                figures.runs, nvx::test::kSensorSilences, took, figures.failuresReported, figures.falseStates,
                figures.falseSuccesses);
    return options.strict && (figures.falseStates != 0 || figures.falseSuccesses != 0) ? 1 : 0;
}
