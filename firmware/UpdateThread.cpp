#include "firmware/UpdateThread.h"

#include "device/DevVeltra.h"
#include "link/xModem.h"

namespace nvx {

namespace {

// A keep-alive or page exchange in progress ends within its own time-out.
constexpr std::uint32_t kLinkRestTimeoutMs = 40000;

} // namespace

TUpdateThread::TUpdateThread(TDevVeltra& device, UpdateWindowView& view, std::vector<std::string> image,
                             TransferSettings settings)
    : device_(device), view_(view), image_(std::move(image)), transfer_(device, view, settings)
{
}

TUpdateThread::~TUpdateThread()
{
    Terminate();
    WaitFor();
}

void TUpdateThread::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void TUpdateThread::WaitFor()
{
    if (thread_.joinable())
        thread_.join();
}

void TUpdateThread::Execute()
{
    TModem* link = device_.Link();
    // The port is ours only once the link thread rests.
    if (link && link->SuspendRequested() && !link->WaitSuspended(kLinkRestTimeoutMs))
        outcome_.result = TransferResult::LinkLost;
    else
        outcome_ = transfer_.Run(ImageBlocks(image_));
    if (!transfer_.StopRequested()) {
        const bool succeeded = outcome_.result == TransferResult::Succeeded;
        device_.Calls().Call([&] { succeeded ? view_.Succeeded() : view_.Failed(); },
                             [this] { return transfer_.StopRequested(); });
    }
    finished_ = true;
}

} // namespace nvx
