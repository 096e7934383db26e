// The update from a firmware file: a worker that borrows the port from an idle link (keep-alive
// suspended, link thread resting) for the blocks, the commit and the wait, then gives it back.
// Started and joined on the interface thread; the transfer runs on the worker.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "firmware/FirmwareFile.h"
#include "firmware/FirmwareTransfer.h"

namespace nvx {

class TDevVeltra;

class FileUpdate {
public:
    FileUpdate(TDevVeltra& device, TransferView& view, std::vector<FirmwareRow> rows,
               TransferSettings settings = FileSettings());
    ~FileUpdate();
    FileUpdate(const FileUpdate&) = delete;
    FileUpdate& operator=(const FileUpdate&) = delete;

    static TransferSettings FileSettings();

    void Start();
    void Terminate() { transfer_.Stop(); }
    void WaitFor();
    bool Finished() const { return finished_; }
    const TransferOutcome& Outcome() const { return outcome_; }

private:
    void Execute();

    TDevVeltra& device_;
    std::vector<FirmwareRow> rows_;
    FirmwareTransfer transfer_;
    TransferOutcome outcome_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The message log lines of a file update that did not succeed: the line the user knows from
// before, then one that says plainly which step failed. None for success or a stop.
std::vector<std::string> FileUpdateFailureLines(const TransferOutcome& outcome);

} // namespace nvx
