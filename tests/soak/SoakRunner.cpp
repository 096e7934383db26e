/*
 * Hands out run indices to a pool of worker threads. Each worker builds a run, starts its emulator
 * and companion, judges the companion's result by the emulator's state, and adds the verdict to
 * shared figures under a mutex.
 */
#include "SoakRunner.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "DevSimProcess.h"

namespace nvx::test {

namespace {

std::string Described(const SoakRun& run)
{
    std::string text = run.label + ": devsim";
    for (const std::string& word : run.emulator)
        text += " " + word;
    text += " | nvx-cli";
    for (const std::string& word : run.companion)
        text += " " + word;
    return text;
}

// The emulator lives for the whole run, so its state is read after the companion has ended and
// before the destructor stops it and removes its directory.
SoakVerdict RunOne(const SoakRun& run)
{
    DevSimProcess sim(run.emulator);
    std::vector<std::string> arguments{"--port", sim.portPath()};
    arguments.insert(arguments.end(), run.companion.begin(), run.companion.end());
    // Longer than the longest wait of the companion's own (a command never answered: 3 sets of 3
    // attempts of 6 s), so a hang shows as a killed run, never as a slow success.
    const CliResult result = CliProcess(arguments).wait(std::chrono::seconds(240));
    return run.judge(result, sim.state());
}

}  // namespace

SoakOptions ParseSoakOptions(int argc, char** argv, SoakOptions options)
{
    // Options go in pairs; a trailing option without a value and unknown options are ignored, and
    // atoi turns a non-number into 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--runs")
            options.runs = value;
        else if (option == "--parallel")
            options.parallel = value;
        else if (option == "--seconds")
            options.seconds = value;
        else if (option == "--strict")
            options.strict = value != 0;
    }
    return options;
}

SoakFigures RunSoak(int count, const std::function<SoakRun(int)>& make, int parallel, std::chrono::seconds budget)
{
    SoakFigures figures;
    std::mutex mutex;
    std::atomic<int> next{0};
    const auto deadline = std::chrono::steady_clock::now() + budget;

    auto worker = [&] {
        for (;;) {
            // The atomic counter gives each index to exactly one worker; the deadline is checked
            // only before a run starts, so runs already going are finished.
            const int index = next++;
            if (index >= count || std::chrono::steady_clock::now() > deadline)
                return;
            const SoakRun run = make(index);
            SoakVerdict verdict;
            try {
                verdict = RunOne(run);
            } catch (const std::exception& e) {
                verdict.falseSuccess = true;  // a run that cannot be judged is never counted as good
                verdict.detail = std::string("the run could not be made: ") + e.what();
            }
            std::lock_guard lock(mutex);
            ++figures.runs;
            // Each bool adds 0 or 1.
            figures.falseStates += verdict.falseState;
            figures.falseSuccesses += verdict.falseSuccess;
            figures.failuresReported += verdict.failureReported;
            if (verdict.falseState || verdict.falseSuccess)
                figures.falseRuns.push_back(Described(run) + "\n    " + verdict.detail);
        }
    };
    std::vector<std::thread> workers;
    // With parallel 0 or less no worker starts and all figures stay at zero.
    for (int i = 0; i < parallel; ++i)
        workers.emplace_back(worker);
    for (std::thread& t : workers)
        t.join();
    return figures;
}

}  // namespace nvx::test
