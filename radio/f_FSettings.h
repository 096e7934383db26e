// The radio system characteristics page ("Частотные настройки"): the four characteristics the
// panel's radio system runs with (shown, changed only by a reset), the repeat of the failed
// self-test alarm and the battery report schedule (read and written with the page), and the
// reset of the radio system through its dialog, which also frees every enrolled radio device.
// The request and the dialog run on the interface thread; the read, the write and the reset job
// on the link thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "pages/fIn.h"
#include "radio/RadioSystemWire.h"
#include "radio/fNewSystem.h"

namespace nvx {

class TformFSettings : public TformIncl {
public:
    static constexpr std::uint8_t kJobReset = 26;
    static constexpr int kSensorSlots = 32;
    static constexpr int kKeyfobSlots = 16;
    static constexpr int kRelays = 5;
    // Firmware versions above these also free the keypads and delete the radio relays on a reset.
    static constexpr int kLastVersionWithoutKeypads = 32;
    static constexpr int kLastVersionWithoutRelays = 37;

    explicit TformFSettings(TDevVeltra& device);

    // The reset dialog the page shows.
    TformNewSystem& Dialog() { return dialog_; }

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;
    void ClearForRead() override;
    bool HasDefaults() const override { return true; }
    void SetDefaults() override;

    // "Which question the user answers yes to" (first a confirmation, then a warning); the view
    // sets it, tests script it; unset = No.
    void SetConfirmation(std::function<bool(const std::string& text, bool warning)> confirm);
    // Where the reset draws its code, its "+Ra" byte and the dialog's channel; tests inject one.
    void SetRandomSource(RandomSource random);

    // The radio system code the page holds (read with "+Rk", or made by the last reset).
    std::string SystemCode() const;

private:
    void RequestReset();
    void AcceptReset();
    void ResetRadioSystem();
    bool ResetCharacteristics(TDevVeltra& device);
    // Sends the free command of slots 1..count one by one, each confirmed before the next.
    static bool FreeEach(TDevVeltra& device, int count, const std::function<std::string(int slot)>& commandOf,
                         const std::function<void(int slot)>& postFreed);
    bool DeleteRelays(TDevVeltra& device);
    ControlRef Ref(const std::string& name) { return {&form_, name}; }

    TDevVeltra& device_;
    TformNewSystem dialog_;
    std::function<bool(const std::string&, bool)> confirm_;
    RandomSource random_; // interface thread
    mutable std::mutex codeMutex_;
    std::string code_;
    std::string alarmByte_; // the "+Ra" value of the reset the user accepted
};

} // namespace nvx
