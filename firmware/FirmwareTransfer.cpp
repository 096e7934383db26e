/*
 * Drives one transfer through the device object. Each block is tried up to three times until the
 * panel echoes its number, then the commit up to three times until no "ERR" returns, then a timed
 * wait moves the progress bar to its end. A stop is checked before each exchange and between
 * phases. A stopped run returns the outcome so far, with its result left at Stopped.
 */
#include "firmware/FirmwareTransfer.h"

#include <thread>

#include "core/Clock.h"
#include "device/DevVeltra.h"
#include "firmware/DurationText.h"
#include "firmware/UpdateState.h"
#include "link/xModem.h"

namespace nvx {

namespace {

constexpr int kAttempts = 3;

} // namespace

FirmwareTransfer::FirmwareTransfer(TDevVeltra& device, TransferView& view, TransferSettings settings)
    : device_(device), view_(view), settings_(settings)
{
}

// Does nothing once stopped. Otherwise the cancel test lets Call give up if a stop arrives while
// it waits on the interface thread.
void FirmwareTransfer::OnInterface(const std::function<void()>& step)
{
    if (stop_)
        return;
    device_.Calls().Call(step, [this] { return stop_.load(); });
}

// The link is down when the device reports it stopping or abortState is set.
bool FirmwareTransfer::LinkUp() const
{
    return !device_.LinkStopping() && !device_.abortState;
}

std::string FirmwareTransfer::Elapsed() const
{
    return DurationText(ElapsedSince(startMs_) / 1000);
}

// The lambda captures locals by reference, which relies on Call running it before returning.
void FirmwareTransfer::StepProgress()
{
    ++done_;
    const double elapsedSeconds = static_cast<double>(ElapsedSince(startMs_)) / 1000.0;
    const std::string elapsed = Elapsed();
    const std::string remaining = DurationText(RemainingSeconds(elapsedSeconds, done_, total_));
    const int position = done_;
    OnInterface([&] { view_.Progress(position, elapsed, remaining); });
}

TransferOutcome FirmwareTransfer::Run(const std::vector<FirmwareBlock>& blocks)
{
    TransferOutcome outcome;
    startMs_ = NowMilliseconds();
    // For example, an image of 7857 lines gives 1964 blocks, plus 303 extra steps, for a total of
    // 2267.
    total_ = static_cast<int>(blocks.size()) + settings_.extraProgressSteps;
    done_ = 0;
    const int total = total_;
    OnInterface([&] { view_.TransferStarted(total); });
    StepProgress();

    // A local state per Run means the accumulators start at zero every time.
    UpdateState state;
    bool blockOk = true;
    bool linkOk = true;
    OnInterface([&] { view_.StatusText("Идет загрузка новой версии прошивки..."); });
    for (const FirmwareBlock& block : blocks) {
        if (!blockOk || !linkOk || stop_)
            break;
        const std::string command = state.BlockCommand(block.number, block.data);
        const std::string number = command.substr(2, 4);
        blockOk = false;
        for (int attempt = 0; attempt < kAttempts && !blockOk && linkOk && !stop_; ++attempt) {
            std::string answer;
            const bool exchanged =
                device_.Exchange(command, answer, false, "OK", settings_.answerTimeoutMs, 3);
            // When emptyBlockAnswerBreaksLink is set, an empty answer counts as a lost line and
            // ends all retries. Otherwise an empty answer only fails that attempt.
            linkOk = LinkUp() && (!answer.empty() || !settings_.emptyBlockAnswerBreaksLink);
            // The answer must begin with the same four block digits that follow "+W" in the
            // command.
            blockOk = exchanged && linkOk && answer.substr(0, 4) == number;
        }
        if (blockOk)
            StepProgress();
        else
            outcome.failedBlock = block.number;
    }
    if (stop_)
        return outcome;
    if (!linkOk) {
        outcome.result = TransferResult::LinkLost;
        return outcome;
    }
    if (!blockOk) {
        outcome.result = TransferResult::BlockFailed;
        return outcome;
    }

    // From here on, a failure is reported as the commit rather than as a block.
    outcome.inBlocks = false;
    OnInterface([&] { view_.CommitStarted(); });
    bool committed = false;
    const std::string commit = state.CommitCommand();
    for (int attempt = 0; attempt < kAttempts && !committed && linkOk && !stop_; ++attempt) {
        OnInterface([&] { view_.StatusText("Идет перепрошивка..."); });
        std::string answer;
        // commitAnswered keeps only the last attempt's result.
        outcome.commitAnswered = device_.Exchange(commit, answer, false, "", settings_.answerTimeoutMs, 3);
        linkOk = LinkUp();
        // A panel that restarts at once says nothing: silence is taken as acceptance.
        committed = linkOk && answer.find("ERR") == std::string::npos;
    }
    if (stop_)
        return outcome;
    if (!linkOk) {
        outcome.result = TransferResult::LinkLost;
        return outcome;
    }
    if (!committed) {
        outcome.result = TransferResult::CommitRefused;
        return outcome;
    }

    // The panel reprograms itself now; the progress keeps moving so the wait does not look hung.
    const std::uint32_t waitStart = NowMilliseconds();
    std::uint32_t lastStep = waitStart;
    // Polling every 1 ms keeps a stop prompt. Progress advances every 150 ms but holds at total -
    // 1, so the last step comes only after the wait.
    while (!stop_ && ElapsedSince(waitStart) < settings_.waitMs) {
        if (ElapsedSince(lastStep) >= kWaitStepMs) {
            lastStep = NowMilliseconds();
            if (done_ < total_ - 1)
                StepProgress();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stop_)
        return outcome;
    // Setting done_ to total - 1 before the final step makes the bar end exactly at total, however
    // many wait steps actually ran.
    done_ = total_ - 1;
    StepProgress();
    outcome.result = TransferResult::Succeeded;
    return outcome;
}

} // namespace nvx
