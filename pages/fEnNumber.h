// The engineering numbers page: five phone numbers and the flag that switches them on. A number
// whose read failed is left out of the next write until it is entered again, so a failed read
// cannot erase the panel's number. Rules run on the interface thread; the read and the write on the
// link thread.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "pages/fIn.h"

namespace nvx {

class TFormEnNumber : public TformIncl {
public:
    static constexpr int kNumbers = 5;
    static constexpr int kLongestNumber = 30;

    TFormEnNumber();
    ~TFormEnNumber() override;

    static std::string NumberName(int n);  // "etN1"
    static std::string LabelName(int n);   // "lN1"
    // Whether a number read failed and nothing has been entered into it since (any thread).
    bool Unread(int n) const { return unread_[static_cast<std::size_t>(n - 1)]; }

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;

    // The numbers are emptied before every read, alone or within read all.
    void PrepareRead() override;
    bool HasDefaults() const override { return true; }
    void SetDefaults() override;
    void LoadState(const IniFile& ini) override;
    void SaveState(IniFile& ini) override;

private:
    bool ReadSteps(TDevVeltra& device);
    bool WriteSteps(TDevVeltra& device);
    void OnChanged(const std::string& name);
    void ApplyFlagRule();
    ControlRef Ref(const std::string& name) { return {&form_, name}; }

    int subscription_ = 0;
    // Written by the link thread when a read fails, cleared when the user enters something.
    std::array<std::atomic<bool>, kNumbers> unread_{};
    std::atomic<bool> flagUnread_{false};
    std::array<std::string, kNumbers> lastText_;  // interface thread
    bool lastFlag_ = false;                        // interface thread
};

}  // namespace nvx
