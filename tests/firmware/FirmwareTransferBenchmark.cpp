// Measures a transfer of a real-size image (1964 blocks) to the emulated panel at the real line rate;
// prints the time of the blocks and the commit beside the time their bytes need on the wire at 19200
// baud with 11 bits a character, and the fixed wait after the commit apart.
#include <chrono>
#include <cstdio>

#include "DevSimProcess.h"
#include "DeviceHarness.h"
#include "core/TextLines.h"
#include "firmware/FirmwareImages.h"
#include "firmware/UpdateThread.h"

using namespace nvx;
using namespace nvx::test;
using Steady = std::chrono::steady_clock;

namespace {

// Notes when the wait after the commit begins: the first progress step after the last block.
class TimingView : public UpdateWindowView {
public:
    explicit TimingView(int blocks) : blocks_(blocks) {}
    void TransferStarted(int) override {}
    void StatusText(const std::string&) override {}
    void Progress(int position, const std::string&, const std::string&) override
    {
        if (position == blocks_ + 2 && waitStart == Steady::time_point{})
            waitStart = Steady::now();
    }
    void CommitStarted() override {}
    void Succeeded() override { succeeded = true; }
    void Failed() override {}

    Steady::time_point waitStart{};
    bool succeeded = false;

private:
    int blocks_;
};

} // namespace

int main()
{
    const auto image = SplitLines(GenerateImageText(kImageHeader, kImageDataLines[0], 1));
    const int blocks = static_cast<int>(ImageBlocks(image).size());
    DevSimProcess sim({"--device", "panel", "--paced", "--reply-delay-ms", "0", "--reprogram-ms", "60000"});
    DeviceHarness harness;
    if (!harness.Connect(sim.portPath())) {
        std::fprintf(stderr, "connection failed: %s\n", harness.Status().c_str());
        return 1;
    }
    const std::size_t sentBefore = sim.wireLog().size();
    const std::size_t receivedBefore = sim.bytesSent();
    TimingView view(blocks);
    harness.link->Suspend();
    TUpdateThread thread(harness.device, view, image);
    const auto start = Steady::now();
    thread.Start();
    harness.ServeUntil([&] { return thread.Finished(); }, std::chrono::minutes(20));
    thread.WaitFor();
    const auto end = Steady::now();
    if (!view.succeeded || view.waitStart == Steady::time_point{}) {
        std::fprintf(stderr, "the transfer did not succeed\n");
        return 1;
    }
    const double transfer = std::chrono::duration<double>(view.waitStart - start).count();
    const double wait = std::chrono::duration<double>(end - view.waitStart).count();
    const std::size_t answered = sim.bytesSent() - receivedBefore;
    const std::size_t bytes = sim.wireLog().size() - sentBefore + answered;
    const double lineSeconds = bytes * 11.0 / 19200.0;
    const double answerSeconds = answered * 11.0 / 19200.0;
    // The emulator paces only its own answers; the program's commands cross the pseudo-terminal at once.
    std::printf(
        "firmware transfer: %d blocks and the commit in %.3f s; the line needs %.3f s for %zu bytes both "
        "ways (%.2f x), %.3f s for the panel's paced answers alone (%.2f x); then the fixed wait %.3f s\n",
        blocks, transfer, lineSeconds, bytes, transfer / lineSeconds, answerSeconds, transfer / answerSeconds,
        wait);
    return 0;
}
