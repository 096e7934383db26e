// Runs many companion runs against the emulator at once and adds up what they told the user against
// what the emulated device holds afterwards. Each run is one emulator and one nvx-cli; the runs
// mostly wait on the line, so many go in parallel. The caller's thread; workers of its own inside.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CliProcess.h"

namespace nvx::test {

// How one run ended, judged against the device.
struct SoakVerdict {
    bool falseState = false;        // it stated a value the device does not hold
    bool falseSuccess = false;      // exit 0 for something the device does not hold
    bool failureReported = false;   // it said that it failed (non-zero exit)
    std::string detail;             // for a false run: what was told and what is held
};

struct SoakRun {
    std::string label;                    // the kind of run, for the report
    std::vector<std::string> emulator;    // devsim arguments
    std::vector<std::string> companion;   // nvx-cli arguments after "--port PORT"
    // Judges the companion's result by what the device holds when it has ended.
    std::function<SoakVerdict(const CliResult&, const std::map<std::string, std::string>& held)> judge;
};

struct SoakFigures {
    int runs = 0;
    int falseStates = 0;
    int falseSuccesses = 0;
    int failuresReported = 0;
    std::vector<std::string> falseRuns;  // label, arguments and detail of each false run
};

// What a soak's command line sets: --runs N --parallel P --seconds S --strict 0|1.
struct SoakOptions {
    int runs = 1000;
    int parallel = 256;
    int seconds = 900;
    bool strict = true;  // fail when a false run was found
};
SoakOptions ParseSoakOptions(int argc, char** argv, SoakOptions defaults);

// Runs `make(0)`, `make(1)`, ... `make(count - 1)`, `parallel` at a time, and starts no new run once
// `budget` has passed.
SoakFigures RunSoak(int count, const std::function<SoakRun(int)>& make, int parallel,
                    std::chrono::seconds budget);

}  // namespace nvx::test
