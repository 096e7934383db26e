// The panel's five radio relays: the reaction table rows "+drEEEE" (30 partition events), the relay
// states "+dfN" (enrolled flag and 18 state bytes), their loop partitions "+dz", the delete "+dlN",
// the reset "+de" and the relay learn command "+LN=" in learn mode 5 with its configurable outcome.
// Everything is kept in the settings store, so the state file shows it. Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"
#include "PanelRadio.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace devsim {

class PanelRelays {
public:
    static constexpr int kRelays = 5;

    explicit PanelRelays(PanelRadioConfig config) : config_(config) {}

    // The factory values: every reaction FF, no relay enrolled, every loop in partition 1.
    static void AddDefaults(std::map<std::string, std::string>& store);

    // Nothing when the command is not one of the relays' (a "+dr" of another form is the radio
    // signal monitor's), so that the rest of the panel answers it.
    std::optional<Reply> handle(const Command& command, std::map<std::string, std::string>& store);
    // "learn-result OUTCOME" as the radio's; false for another verb or a bad argument.
    bool control(const std::string& verb, const std::string& argument);
    void endSession() { ++search_; }

private:
    Reply learn(int relay, const std::string& value, std::map<std::string, std::string>& store);

    PanelRadioConfig config_;
    std::uint64_t search_ = 0;
};

} // namespace devsim
