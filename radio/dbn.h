// The radio signal map: a live 12 x 17 grid of the 32 radio sensors (alarm inputs, battery and
// how strongly the panel hears each), refreshed by a 2 s timer while the page is shown, a device
// is connected and automatic updating is on. Each tick runs one test step on the link thread,
// which polls one half of the sensors (both after a read command or at the first poll).
// The timer rules run on the interface thread; the test step on the link thread, publishing
// every cell through the update queue.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "pages/fIn.h"

namespace nvx {

class TForm3 : public TformIncl {
public:
    static constexpr std::uint8_t kJobTestStep = 39;
    static constexpr int kIntervalMs = 2000;
    static constexpr int kColumns = 12;
    static constexpr int kRows = 17;
    // From this firmware version on the panel reports low batteries ("+dr").
    static constexpr int kFirstBatteryVersion = 42;
    static constexpr const char* kSwitchOn = "Выключить автоматическое обновление";
    static constexpr const char* kSwitchOff = "Включить  автоматическое обновление";

    explicit TForm3(TDevVeltra& device);
    ~TForm3() override;

    // The read command: the next step polls both halves again.
    void ResetSteps() { steps_ = 0; }
    int Steps() const { return steps_; }
    // Interface thread: one tick of Timer1 (the view's timer calls it while Timer1 is enabled).
    void TimerTick();
    // Whether automatic updating is on (Button1 offers to switch it off).
    bool Updating() const;

    void TestStep(TDevVeltra& device); // link thread

    // The page is not emptied by the read command, which does nothing here.
    bool EmptiedBeforeRead() const override { return false; }

private:
    void ToggleUpdating();
    void FollowTimerRules();
    void OnControlChanged(const std::string& name);
    void PollHalf(TDevVeltra& device, int half, const std::string& statusAnswer,
                  const std::string& attenuationAnswer);
    void PaintBatteries(TDevVeltra& device);
    void PostCell(TDevVeltra& device, int column, int row, const std::string* text,
                  const std::string* colour);

    TDevVeltra& device_;
    std::atomic<int> steps_{0};
    int subscription_ = 0;
    // Link thread: the fill each attenuation cell was last given, which the battery cells follow.
    std::array<std::string, 2 * 16 + 1> attenuationColours_{};
};

} // namespace nvx
