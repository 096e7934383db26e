// The panel's runs of the fault soak: page reads and writes, read all, write all, write changed and the
// history file through the companion over a line that garbles 1 to 5 % of the panel's bytes, may drop,
// or never answers one command. A run that ends with exit 0 must have given what a clean run gives: the
// same profile, the same panel store, the same history file. Before the runs, each kind runs twice on a
// clean line; what differs between those two (the panel clock) is compared by its shape only. Any
// thread after construction.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SoakRunner.h"

namespace nvx::test {

class PanelSoakRuns {
public:
    // Makes the clean results in `folder`; throws std::runtime_error when a clean run fails.
    explicit PanelSoakRuns(std::string folder);

    // Run `index`: the first ones are silences of one command each, the rest garbage and drops by seed.
    SoakRun Run(int index) const;
    int Silences() const;

private:
    struct Kind {
        std::string name;
        std::vector<std::string> emulator;   // clean emulator arguments
        std::vector<std::string> companion;  // companion arguments; "%OUT" is the run's own output file
        bool comparesStore = false;          // judged by the panel's store, not by the output file
        std::map<std::string, std::string> clean;  // the clean result, volatile entries left out
        std::vector<std::string> volatileKeys;
        std::string silentCommand;                 // the command the silent run leaves unanswered
    };

    void Prepare(Kind& kind);
    std::map<std::string, std::string> CleanResult(const Kind& kind, int attempt);

    std::string folder_;
    std::string writeProfile_;  // a read-all profile of a panel set up unlike the factory
    std::vector<Kind> kinds_;
};

}  // namespace nvx::test
