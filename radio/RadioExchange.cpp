/*
 * Link-thread helpers shared by the radio pages' slot commands: collecting a panel answer in
 * half-second slices, waiting for its verdict, checking a slot record's shape, sleeping in steps
 * that a stop can cut short, and sending the panel back to working mode. CollectUntilOk drives
 * CollectSlice. Every non-empty slice passes the line watch, and a failed check sets the device's
 * abort state, which ends the wait.
 */
#include "radio/RadioExchange.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "device/DevVeltra.h"
#include "link/AnswerRule.h"
#include "link/xModem.h"

namespace nvx {

namespace {

constexpr std::uint32_t kSliceMs = 500;
constexpr std::uint32_t kPauseStepMs = 50;
constexpr std::uint32_t kModeSettleMs = 100;
// The main window's status bar panel that shows the panel's mode from "+l".
constexpr const char* kStatusBar = "StatusBar1";
constexpr std::size_t kModePanel = 4;
constexpr const char* kWorkingMode = "Рабочий";

bool Stopped(TDevVeltra& device) { return device.abortState || device.LinkStopping(); }

}  // namespace

bool CollectSlice(TDevVeltra& device, std::string& collected)
{
    TModem* link = device.Link();
    if (!link || device.LinkStopping())
        return false;
    std::string slice;
    // Reads for up to 500 ms or until "OK" arrives. An empty slice is still appended, so the
    // caller's loop goes on to its timeout check.
    link->ReadUntil(slice, kSliceMs, "OK");
    if (!slice.empty()) {
        link->Log("-> com: " + slice);
        int code = TModem::kOk;
        if (!link->CheckReply(false, slice, code, ReplyKind::LineWatch))
            device.abortState = true;
    }
    collected += slice;
    return !device.LinkStopping();
}

SliceWait CollectUntilOk(TDevVeltra& device, const std::string& command)
{
    std::string collected;
    const auto start = std::chrono::steady_clock::now();
    while (!Stopped(device)) {
        if (!CollectSlice(device, collected))
            break;
        // The verdict is searched for in everything collected so far, so an "OK" split across two
        // slices still counts; when both "OK" and "ERR" appear, "OK" wins.
        const bool accepted = collected.find("OK") != std::string::npos;
        if (accepted || collected.find("ERR") != std::string::npos) {
            if (!EchoMatches(collected, command))
                return SliceWait::Garbled;
            return accepted ? SliceWait::Accepted : SliceWait::Refused;
        }
        // Checked after each slice, so a silent panel is given up after 6000 ms plus at most one
        // slice.
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kSlotAnswerLimitMs))
            return SliceWait::TimedOut;
    }
    return SliceWait::Stopped;
}

bool IsSlotRecord(const std::string& value, const std::string& slot, std::size_t width)
{
    // Example with width 4 and slot "03": "0305" passes, while "03 5" and "030" do not.
    return value.size() == width && value.compare(0, slot.size(), slot) == 0 &&
           value.find_first_of(" \t") == std::string::npos;
}

void PauseUnlessStopping(TDevVeltra& device, std::uint32_t ms)
{
    // A 120 ms pause sleeps 50, 50 and then 20 ms; a pause of zero does not sleep at all.
    for (std::uint32_t slept = 0; slept < ms && !device.LinkStopping(); slept += kPauseStepMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kPauseStepMs, ms - slept)));
}

bool ReturnToWorkingMode(TDevVeltra& device)
{
    PauseUnlessStopping(device, kModeSettleMs);
    FormModel* window = device.MainWindow();
    // A missing window or status bar is not treated as a failure.
    if (!window || !window->has(kStatusBar))
        return true;
    const std::vector<std::string> panels = window->get(kStatusBar).items;
    if (panels.size() > kModePanel && panels[kModePanel] == kWorkingMode)
        return device.WriteValue("+l=0");
    return true;
}

}  // namespace nvx
