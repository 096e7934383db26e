// The update thread of the firmware window: waits until the link thread rests, then sends the
// chosen image and reports the end to the window. Created and stopped on the interface thread;
// runs on its own thread while the link thread is paused.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "firmware/FirmwareTransfer.h"

namespace nvx {

class TDevVeltra;

// The window's side of the update thread; every call runs on the interface thread.
class UpdateWindowView : public TransferView {
public:
    virtual void Succeeded() = 0; // state 3, "Перепрошивка успешно завершена!"
    virtual void Failed() = 0; // "В процессе перепрошивки возникли ошибки!"
};

class TUpdateThread {
public:
    TUpdateThread(TDevVeltra& device, UpdateWindowView& view, std::vector<std::string> image,
                  TransferSettings settings = {});
    ~TUpdateThread();
    TUpdateThread(const TUpdateThread&) = delete;
    TUpdateThread& operator=(const TUpdateThread&) = delete;

    void Start();
    // Any thread: exchanges and waits end, view calls are skipped. The caller cuts the link's
    // reads short (the link's StopSelf) when it leaves.
    void Terminate() { transfer_.Stop(); }
    void WaitFor();
    bool Finished() const { return finished_; }
    // Valid once finished.
    const TransferOutcome& Outcome() const { return outcome_; }

private:
    void Execute();

    TDevVeltra& device_;
    UpdateWindowView& view_;
    std::vector<std::string> image_;
    FirmwareTransfer transfer_;
    TransferOutcome outcome_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace nvx
