// The panel's firmware loader: takes "+W" blocks (checked: form, XOR, numbers in sequence), checks
// "+EE" against the XORs of the blocks received, then stays deaf while it "reprograms" and comes
// back with the new version and a fresh session. Emulator thread.
#pragma once

#include "Device.h"
#include "SteadyTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace devsim {

struct PanelFirmwareConfig {
    std::string newVersion = "14.10.46"; // +v after reprogramming
    Milliseconds reprogramFor{45300};
    std::optional<std::uint16_t> wrongNumberFor; // this block is answered with another number
    bool commitSilent = false;                   // a good commit is taken without any answer
};

class PanelFirmware {
public:
    explicit PanelFirmware(PanelFirmwareConfig config) : config_(std::move(config)) {}

    // The answer to a "+W" or "+EE" line; nothing for other lines.
    std::optional<Reply> handle(const std::string& line, TimePoint now);
    // Lines are neither echoed nor answered while the panel reprograms.
    bool reprogramming(TimePoint now) const { return reprogramUntil_ && now < *reprogramUntil_; }
    // The version to report once a commit was taken and the reprogramming is over.
    std::optional<std::string> installedVersion(TimePoint now) const;
    // A new connection starts a new transfer.
    void endSession() { resetTransfer(); }
    // For the state file: blocks taken in this transfer and the commits taken so far.
    int blocksTaken() const { return blockCount_; }
    int commitsTaken() const { return commits_; }

private:
    Reply block(const std::string& body);
    Reply commit(const std::string& body, TimePoint now);
    void resetTransfer();

    PanelFirmwareConfig config_;
    std::optional<std::uint16_t> lastNumber_;
    int blockCount_ = 0;
    std::array<std::uint8_t, 4> accumulators_{};
    std::optional<TimePoint> reprogramUntil_;
    int commits_ = 0;
};

} // namespace devsim
