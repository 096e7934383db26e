// A device object with a running link against the emulator, and the test thread playing the
// interface thread: it drains the queue and runs the link's synchronous steps while it waits.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "link/xModem.h"

namespace nvx::test {

class DeviceHarness {
public:
    // Binds the device's pending calls to the constructing thread, so calls handed over by the
    // link run only when this thread calls Tick. The splash's Button1 action sets connected, which
    // is how a successful connect is seen, and tbtnDisconnect is enabled so its action can count
    // disconnect requests.
    explicit DeviceHarness(Clock& clock = SystemClock()) : device(queue, clock), clock_(clock)
    {
        device.Calls().BindToCurrentThread();
        mainForm.add("tbtnDisconnect", ControlKind::ToolButton).enabled = true;
        mainForm.setAction("tbtnDisconnect", [this] { ++disconnectClicks; });
        splash.add("Panel2", ControlKind::Panel);
        splash.add("Button1", ControlKind::Button);
        splash.setAction("Button1", [this] { connected = true; });
        device.SetWindows(&mainForm, &splash);
        // The first hook publishes the device data and counts switches to the sensor page; the
        // other two hooks are left empty.
        device.SetHooks({[this] {
                             device.Publish();
                             ++sensorSwitches;
                         },
                         {}, {}});
        targets_.appendLog = [this](const std::string& line) { log.push_back(line); };
        // A titled message is stored as title, a blank line and the text; an untitled one as the
        // text alone.
        targets_.showMessage = [this](const std::string& text, const std::string& title) {
            messages.push_back(title.empty() ? text : title + "\n\n" + text);
        };
        targets_.mainForm = &mainForm;
    }

    // Stops and joins the link before the members it points to are destroyed.
    ~DeviceHarness() { Stop(); }

    void Start(const std::string& port, const std::string& masterKey = "1234", const std::string& phone = {})
    {
        device.SetMasterKeyText(masterKey);
        // The master key is set before the link exists so authorisation uses it; the link gets the
        // harness clock, which is a ManualClock in the keep-alive tests.
        link = std::make_unique<TModem>(LinkOptions{port, true, true, phone}, &device, &queue,
                                        LinkWindows{&mainForm, &splash}, clock_);
        // Appends under eventsMutex; anything reading events must take the same lock.
        link->SetEventSink([this](const std::string& event) {
            std::lock_guard lock(eventsMutex);
            events.push_back(event);
        });
        device.SetLink(link.get());
        link->Start();
    }

    void Tick()
    {
        // Applies queued output first, then runs the device calls handed over to this thread.
        queue.Drain(targets_);
        device.Calls().RunPending();
    }

    // Serves the interface side until `done` holds or `limit` passes; true when it held.
    bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        // The deadline runs on the real steady clock, not clock_, so a ManualClock never stretches
        // the wait.
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            Tick();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // After the deadline comes one last Tick and check, so a condition met during the final
        // sleep is still seen.
        Tick();
        return done();
    }

    bool Connect(const std::string& port, const std::string& masterKey = "1234", const std::string& phone = {})
    {
        Start(port, masterKey, phone);
        // Success needs the connected flag; the link finishing first, or 20 s passing, counts as
        // failure.
        return ServeUntil([this] { return connected || link->Finished(); }, std::chrono::seconds(20)) &&
               connected;
    }

    void Stop()
    {
        if (!link)
            return;
        // Serving goes on while the link winds down so the output and calls it still posts are
        // handled. Only then is the thread joined and the device's pointer cleared, before the
        // link is freed.
        link->Terminate();
        ServeUntil([this] { return link->Finished(); }, std::chrono::seconds(20));
        link->WaitFor();
        device.SetLink(nullptr);
        link.reset();
    }

    std::string Status() const { return splash.text("Panel2"); }

    bool LogHas(const std::string& tail) const
    {
        // Matches by suffix because log lines may begin with a date and time stamp.
        for (const auto& line : log)
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }

    TOutArray queue;
    TDevVeltra device;
    FormModel mainForm{"Form1"};
    FormModel splash{"dlgSplash"};
    std::unique_ptr<TModem> link;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::mutex eventsMutex;
    std::vector<std::string> events;  // what the link handed to the event decoder
    bool connected = false;
    int sensorSwitches = 0;
    int disconnectClicks = 0;

private:
    // Held by reference, so the clock passed in must outlive the harness.
    Clock& clock_;
    DrainTargets targets_;
};

}  // namespace nvx::test
