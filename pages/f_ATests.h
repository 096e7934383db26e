// The system events page: daily autotests, the additional autotest period (hours before firmware
// 44, hours and minutes from 44 on, with the device tamper event), the restart event and the mains
// events with their delay. A setting whose read failed is left out of the next write until it is
// changed. Rules run on the interface thread; the read and the write on the link thread.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <string>

#include "pages/ATestsWire.h"
#include "pages/fIn.h"

namespace nvx {

class TformATests : public TformIncl {
public:
    // Firmware from this version on keeps the additional period in minutes and knows the tamper event.
    static constexpr int kFirstMinutesVersion = 44;
    static constexpr int kDefaultMinDelay = 255;

    explicit TformATests(TDevVeltra& device);
    ~TformATests() override;

    void ApplyProgramSwitches(const IniFile& settings);  // [formATests] minDelay

    static std::string HourName(int k);         // "cbH1"
    static std::string MinuteName(int k);       // "cbM1"
    static std::string HourLabelName(int k);    // "lbH1"
    static std::string MinuteLabelName(int k);  // "lbM1"

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;

    // Before every read, alone or within read all: the autotests at 0:00, the mains delay at its default.
    void PrepareRead() override;
    // Whether the setting read by `command` ("+AH", "+WI", ...) failed and is unchanged since (any thread).
    bool Unread(const std::string& command) const;
    bool HasDefaults() const override { return true; }
    void SetDefaults() override;
    void LoadState(const IniFile& ini) override;
    void SaveState(IniFile& ini) override;

private:
    bool ReadSteps(TDevVeltra& device);
    bool WriteSteps(TDevVeltra& device);
    bool ReadTimes(TDevVeltra& device, const std::string& command, int count, int limit, bool hours);
    bool MinutesPeriod(const TDevVeltra& device) const;
    // The period "+aa=" sends: the one read while its items still show it, else the items'.
    unsigned PeriodToSend() const;
    void OnChanged(const std::string& name);
    void ShowGroupsForVersion();
    bool Normalise(const std::string& name, const std::string& settled);
    void SetUnread(const std::string& command, bool unread);
    void NoteUserChange(const std::string& name);
    ControlRef Ref(const std::string& name) { return {&form_, name}; }

    TDevVeltra& device_;
    int subscription_ = 0;
    int minDelay_ = kDefaultMinDelay;
    std::atomic<int> periodRead_{-1};  // minutes of the last "+aa" read, -1 none; link thread writes
    // By setting (the order of the reads): written by the link thread when a read fails, cleared
    // when the user changes one of the setting's controls.
    std::array<std::atomic<bool>, 9> unread_{};
    std::map<std::string, std::string> lastSeen_;  // control → its value as last seen (interface thread)
};

}  // namespace nvx
