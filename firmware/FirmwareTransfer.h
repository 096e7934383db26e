// One firmware transfer: the blocks with "+W", the commit with "+EE" and the wait while the panel
// reprograms itself, through the device object's exchange helpers. Runs on the thread that owns
// the port for the time (the update thread, or the file update's worker); every view change is a
// synchronous call onto the interface thread that a stop cancels.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "firmware/FirmwareBlocks.h"

namespace nvx {

class TDevVeltra;

// What a transfer shows; every call runs on the interface thread.
class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void TransferStarted(int progressTotal) = 0;  // window state 2
    virtual void StatusText(const std::string& text) = 0; // black status line
    virtual void Progress(int position, const std::string& elapsed, const std::string& remaining) = 0;
    virtual void CommitStarted() = 0; // leaving is no longer offered
};

enum class TransferResult {
    Succeeded,     // committed and waited out
    BlockFailed,   // a block got no matching answer: nothing was committed
    CommitRefused, // the commit was answered "ERR" at every attempt
    LinkLost,      // the line broke (or a block got no answer at all in the window's way)
    Stopped,       // the user left
};

struct TransferOutcome {
    TransferResult result = TransferResult::Stopped;
    std::uint16_t failedBlock = 0; // the block number when a block failed or the line broke on one
    bool inBlocks = true;          // false when it ended at the commit or later
    bool commitAnswered = false;   // false: the panel said nothing to the commit (taken as accepted)
};

struct TransferSettings {
    // The window's way treats a block answered with nothing as a broken line; the file way tries again.
    bool emptyBlockAnswerBreaksLink = true;
    std::uint32_t answerTimeoutMs = 30000;
    std::uint32_t waitMs = kImageWaitMs;
    int extraProgressSteps = 303;
};

class FirmwareTransfer {
public:
    FirmwareTransfer(TDevVeltra& device, TransferView& view, TransferSettings settings);

    // Sends the blocks, commits and waits. Starts from a fresh check state every time.
    TransferOutcome Run(const std::vector<FirmwareBlock>& blocks);
    // Any thread: no further exchange is started, the wait ends and view calls are skipped.
    void Stop() { stop_ = true; }
    bool StopRequested() const { return stop_; }

private:
    void OnInterface(const std::function<void()>& step);
    void StepProgress();
    bool LinkUp() const;
    std::string Elapsed() const;

    TDevVeltra& device_;
    TransferView& view_;
    TransferSettings settings_;
    std::atomic<bool> stop_{false};
    std::uint32_t startMs_ = 0;
    int total_ = 0;
    int done_ = 0;
};

} // namespace nvx
