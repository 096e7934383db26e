// The relay list page: the five radio relays with their indicators and add/delete buttons, the
// reset of all relay settings, the read and write of the whole reaction table, and the relay jobs
// (enrol, delete, resend the last state, reset). Clicks run on the interface thread; the read, the
// write and the jobs on the link thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "pages/fIn.h"
#include "radio/RelayTemplates.h"

namespace nvx {

class TformMessageDlg;
class TformRadioRele;

class TFormRadioReleAll : public TformIncl {
public:
    static constexpr std::uint8_t kJobEnrol = 29, kJobDelete = 30, kJobResendState = 40, kJobReset = 41;
    static constexpr const char* kEnrolledColour = "clLime";
    static constexpr const char* kFreeColour = "clRed";
    // How long a search waits for the relay's verdict before it gives up.
    static constexpr std::uint32_t kSearchLimitMs = 120000;

    TFormRadioReleAll(TDevVeltra& device, TformMessageDlg& dialog);
    ~TFormRadioReleAll() override;

    static std::string IndicatorName(int relay); // "Shape1".."Shape5"
    static std::string ButtonName(int relay);    // "AddDelBut1".."AddDelBut5"

    // Whether the list shows relay u (1..5) as enrolled: its relay page may open. Any thread.
    bool Enrolled(int relay) const;
    // The relay page u, when it is built.
    TformRadioRele* RelayPage(int relay) const;
    // Queues the indicator and button of relay u (1..5) as enrolled or free. Any thread.
    void ShowEnrolled(int relay, bool enrolled);

    // "What the user confirms" (Yes/No); the view sets it, tests script it; unset = No.
    void SetConfirmation(std::function<bool(const std::string& text)> confirm);
    // Tests shorten the search limit.
    void SetSearchLimit(std::uint32_t ms) { searchLimitMs_ = ms; }

    // The relay templates every relay page shares; the window sets their folder at start-up.
    RelayTemplateStore& Templates() { return templates_; }

    // The relay page's write remembers its state command, which job 40 sends again. Link thread.
    void RememberStateCommand(const std::string& command);

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;
    bool EmptiedBeforeRead() const override { return false; }
    void ClearMarks() override {}

private:
    void ClickAddDelete(int relay);
    void ResetAllClicked();
    void EnrolRelay();
    void DeleteRelay();
    void ResendState();
    void ResetAll();

    TDevVeltra& device_;
    TformMessageDlg& dialog_;
    std::function<bool(const std::string&)> confirm_;
    std::atomic<int> selectedRelay_{0};
    std::atomic<std::uint32_t> searchLimitMs_{kSearchLimitMs};
    RelayTemplateStore templates_;
    std::mutex stateCommandMutex_;
    std::string lastStateCommand_;
};

} // namespace nvx
