// The sensor flow's fault soak: the companion against the emulated sensor over a faulty line, many
// runs at once, counting the runs that told the installer something the sensor does not hold.
// Usage: sensor_fault_soak [--runs N] [--parallel P] [--seconds S]; exit 1 when such a run was found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SensorSoakRuns.h"
#include "SoakRunner.h"

int main(int argc, char** argv)
{
    int runs = 2000;
    int parallel = 256;
    int seconds = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--runs")
            runs = value;
        else if (option == "--parallel")
            parallel = value;
        else if (option == "--seconds")
            seconds = value;
    }
    const auto start = std::chrono::steady_clock::now();
    const nvx::test::SoakFigures figures = nvx::test::RunSoak(
        runs + nvx::test::kSensorSilences, nvx::test::SensorSoakRun, parallel, std::chrono::seconds(seconds));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& run : figures.falseRuns)
        std::printf("FALSE %s\n", run.c_str());
    std::printf("sensor fault soak: %d runs (%d silences, the rest 1-5 %% garbage, a third with a dropped line) "
                "in %.0f s: %d failures reported, %d false states, %d false successes\n",
                figures.runs, nvx::test::kSensorSilences, took, figures.failuresReported, figures.falseStates,
                figures.falseSuccesses);
    return figures.falseStates == 0 && figures.falseSuccesses == 0 ? 0 : 1;
}
