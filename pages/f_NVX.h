// The pet-immune motion sensor page: one setting, pet immunity on or off, shown by a picture
// button and a note, switched by pressing the button and written to the sensor as four
// parameters, then read back. The page shows a state only when it was read cleanly from the
// sensor on this connection; otherwise it says that the state is unknown, and why.
// Press, the Show* operations and LinkEnded run on the interface thread; the read and write on
// the link thread (the connect job's read on the interface thread while the link waits).
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "pages/fIn.h"

namespace nvx {

enum class SensorState { Unknown, Off, On };

// How an answer to "+pAVCP" reads.
enum class SensorAnswer {
    On,          // holds the on values
    Off,         // "ERR", or four parameters (ten hexadecimal digits) that are not the on values
    Unreadable,  // anything else: a garbled or cut answer, never a state
};

class TFormNVX : public TformIncl {
public:
    // Note identifiers of the two explanatory texts; the note shown is kNoteOff + state.
    static constexpr int kNoteOff = 1024;
    static constexpr int kNoteOn = 1025;
    // Pictures of the button: 0 off, 1 on, 2 the state is not known.
    static constexpr int kPictureUnknown = 2;
    static constexpr int kSensorType = 3;

    struct Parameter {
        const char* command;  // "+pA=" ...
        const char* on;
        const char* off;
    };
    static constexpr std::array<Parameter, 4> kParameters{{
        {"+pA=", "11", "06"},
        {"+pV=", "14", "07"},
        {"+pC=", "061E", "0614"},
        {"+pP=", "03", "03"},
    }};

    TFormNVX();

    static SensorAnswer ReadAnswer(const std::string& answer);
    // Whether an answer to "+pAVCP" means pet immunity on.
    static bool AnswerMeansOn(const std::string& answer) { return ReadAnswer(answer) == SensorAnswer::On; }

    SensorState State() const { return state_; }
    bool PetImmune() const { return state_ == SensorState::On; }
    bool Busy() const { return busy_; }
    // How many states were read from the sensor so far: a caller tells a fresh read by it.
    int StateReads() const { return stateReads_; }
    // The state the last write asked for.
    bool Requested() const { return requested_; }

    // A state read from the sensor on this connection.
    void SetPetImmune(bool on);
    // The state is not known: `reason` completes "Состояние датчика неизвестно: ", `advice` says
    // what to do.
    void ShowUnknown(const std::string& reason, const std::string& advice);
    // The connection found a device of another type: this page sends it nothing.
    void ShowOtherDevice(int deviceType, int firmwareVersion);
    // A sensor answered the connection: the button may read and write from now on.
    void SensorConnected();
    // The link is gone (disconnect, pulled cable, failed connect): nothing read before holds.
    void LinkEnded();

    // The button: with a known state it asks for the other state to be written (through
    // `requestWrite`, the window's write page command); with an unknown state and a connected
    // sensor it asks for a fresh read. Refused while a read or write runs and without a sensor.
    void Press(bool linkExists, const std::function<void()>& requestWrite, const std::function<void()>& requestRead);
    // The companion: writes `on` whatever the page shows.
    void Request(bool on, const std::function<void()>& requestWrite);

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;
    // The sensor's exchanges may wait long on a silent line: the user can always disconnect.
    bool KeepsDisconnectUsable() const override { return true; }
    void LoadState(const IniFile&) override {}
    void SaveState(IniFile&) override {}

private:
    // Reads "+pAVCP" until an answer is readable; a well-formed answer other than the two usual
    // ones is taken only when a second read repeats it, so one garbled digit is never a state.
    std::optional<bool> ReadState(TDevVeltra& device);
    void ShowOnInterfaceThread(TDevVeltra& device, const std::function<void()>& show);
    void ShowReadFailure(TDevVeltra& device, const std::string& reason);
    // Whether the user's stop or the link's end cut the write short.
    static bool Interrupted(TDevVeltra& device);
    void ReportInterruption(TDevVeltra& device);
    void SetBusy(const std::string& text);
    void EndBusy(TDevVeltra& device);
    void UpdateButton();

    std::atomic<SensorState> state_{SensorState::Unknown};
    std::atomic<bool> busy_{false};
    std::atomic<bool> requested_{false};
    std::atomic<bool> sensorLinked_{false};
    std::atomic<int> stateReads_{0};
};

}  // namespace nvx
