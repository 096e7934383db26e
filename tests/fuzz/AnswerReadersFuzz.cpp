// Fuzz target: the link's readers (send with echo removal, the line watch, the byte-wise readers)
// on a real pseudo-terminal, whose far end answers each command with the fuzzer's bytes, and the
// value of the answer as the device object takes it. The first byte picks the command, the
// terminator and whether the answer comes in two pieces.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "device/Protocol.h"
#include "link/xModem.h"

namespace {

constexpr std::uint32_t kTimeoutMs = 10;

// The far end: waits for the command's CR, then sends the answer.
void Answer(int master, const std::string& first, const std::string& second)
{
    std::string heard;
    while (heard.find('\r') == std::string::npos) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            return;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            return;
        heard.append(buffer, static_cast<std::size_t>(n));
    }
    for (const std::string* piece : {&first, &second})
        if (!piece->empty() && ::write(master, piece->data(), piece->size()) < 0)
            return;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A pseudo-terminal holds a few kilobytes; answers are far shorter.
    if (size < 2 || size > 1024)
        return 0;
    static const std::array<std::string, 4> commands = {"+v", "+pAVCP", "AT", "+z05"};
    static const std::array<std::string, 4> terminators = {"", "OK", "OK\r", "CONNECT"};
    const std::uint8_t choice = data[0];
    const std::string& command = commands[choice & 3];
    const std::string& terminator = terminators[(choice >> 2) & 3];
    const bool requireTerminator = choice & 0x10;
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = choice & 0x20 ? answer.size() / 2 : answer.size();

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        std::abort();
    {
        nvx::TModem link(nvx::LinkOptions{::ptsname(master), true, true, ""}, nullptr, nullptr, nvx::LinkWindows{});
        std::string events;
        link.SetEventSink([&](const std::string& event) { events += event; });
        if (!link.OpenPort())
            std::abort();
        std::thread far(Answer, master, answer.substr(0, split), answer.substr(split));
        std::string received;
        const bool failed =
            link.SendCommand(command, received, false, false, requireTerminator, terminator, kTimeoutMs, 1);
        far.join();
        int code = nvx::TModem::kOk;
        link.CheckReply(false, received, code, nvx::ReplyKind::LineWatch);
        if (!failed) {
            const std::string value = nvx::Payload(received);
            nvx::ParseVersion(value);
        }
        // What the answer left behind goes to the readers that take bytes one by one.
        std::string rest;
        if (choice & 0x40)
            link.ReadUntilAny(rest, {"OK", "ERR", "VER"}, 1);
        else
            link.ReadUntilFast(rest, 1, "\r");
        link.ReadAny(rest, 1);
    }
    ::close(master);
    return 0;
}
