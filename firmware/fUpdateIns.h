// The firmware update window without widgets: its controls as a form model ("formUpdateIns"),
// its states (0 nothing started, 1 start requested, 2 transfer running or failed, 3 finished),
// the start and the leaving, and the verdict after the new connection. Interface thread; the
// update thread reaches it through synchronous calls.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/FormModel.h"
#include "firmware/FirmwareImages.h"
#include "firmware/UpdateThread.h"

namespace nvx {

class TDevVeltra;

// What the window does to the rest of the program.
struct UpdateWindowHooks {
    std::function<void(bool enabled)> enableMainWindow; // the main window and its commands
    std::function<void(int panel, const std::string& text)> setStatusPanel;
    std::function<void()> stopLink;     // resumes, stops and waits for the link thread
    std::function<void()> pressConnect; // a new connection
    std::function<void()> close;
    std::function<void(const std::string& text)> log;
    std::function<void(const std::string& text)> message;
};

// The warning asked before the window opens (lines joined by CR LF, an empty line before the last).
std::string UpdateWarningText();

class TformUpdateIns : public UpdateWindowView {
public:
    TformUpdateIns(TDevVeltra& device, FirmwareImages images, UpdateWindowHooks hooks,
                   TransferSettings settings = {});
    ~TformUpdateIns() override;

    FormModel& Form() { return form_; }
    int WindowState() const { return state_; }
    const FirmwareImages& Images() const { return images_; }

    // The menu command after the warning was confirmed: the offer, then the window. Nothing for a
    // device other than a panel; a message when no update is needed or no image fits.
    void Offer();
    void StartUpdate(); // "Перепрошить панель"
    void Leave(); // "Выйти без перепрошивки" / "Завершить перепрошивку"
    // The new connection after leaving has published the panel's version.
    void ConnectionRenewed();
    bool AwaitingVerdict() const { return expectedVersion_.has_value(); }

    // UpdateWindowView (interface thread).
    void TransferStarted(int progressTotal) override;
    void StatusText(const std::string& text) override;
    void Progress(int position, const std::string& elapsed, const std::string& remaining) override;
    void CommitStarted() override;
    void Succeeded() override;
    void Failed() override;

private:
    void Show(int image);
    void SetStatus(const std::string& text, const std::string& colour);
    void SetTimesVisible(bool visible);
    void StopTransfer();

    TDevVeltra& device_;
    FirmwareImages images_;
    UpdateWindowHooks hooks_;
    TransferSettings settings_;
    FormModel form_{"formUpdateIns"};
    int state_ = 0;
    int image_ = 0;
    int versionBefore_ = 0;
    std::optional<int> expectedVersion_;
    std::unique_ptr<TUpdateThread> thread_;
    TransferOutcome outcome_;  // of the last transfer, once its thread has ended
};

} // namespace nvx
