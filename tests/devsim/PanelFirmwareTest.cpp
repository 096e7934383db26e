// The panel's firmware loader: blocks checked for form, XOR and sequence, the commit checked against the
// blocks taken, deaf while reprogramming, then the new version and a fresh session.
#include "EmulatedDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace nvx::test {
namespace {

// "+W" + number + ":" + 64 bytes of `byte` + ":" + XOR (`xorOverride` when not negative).
std::string Block(unsigned number, unsigned byte, int xorOverride = -1)
{
    char head[16];
    std::snprintf(head, sizeof head, "%04X", number);
    std::string data;
    char pair[16];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    for (int i = 0; i < 64; ++i)
        data += pair;
    // 64 equal bytes XOR to 0.
    std::snprintf(pair, sizeof pair, "%02X", xorOverride < 0 ? 0u : static_cast<unsigned>(xorOverride) & 0xFFu);
    return "+W" + std::string(head) + ":" + data + ":" + pair;
}

std::string WithDifferentXor(unsigned number)
{
    std::string block = Block(number, 0);
    block.replace(7, 2, "5A"); // first byte 5A: XOR 5A
    block.replace(block.size() - 2, 2, "5A");
    return block;
}

TEST(DevSimPanelFirmware, ChecksBlocksAndAnswersTheirNumbers)
{
    EmulatedDevice panel({"--device", "panel"});
    ASSERT_EQ(panel.ask("+id=1234"), "+id=1234\rOK\r\n");
    const struct {
        std::string line;
        const char* answer;
    } cases[] = {
        {Block(4, 0x11), "ERR\r\n"},               // not the first block
        {Block(0, 0x11, 0x01), "ERR\r\n"},         // wrong XOR
        {Block(0, 0x11).substr(0, 60), "ERR\r\n"}, // too short
        {Block(0, 0x11), "0000\r\nOK\r\n"},
        {Block(0, 0x11), "0000\r\nOK\r\n"}, // a repeat is taken again
        {Block(8, 0x11), "ERR\r\n"},        // a gap
        {WithDifferentXor(4), "0004\r\nOK\r\n"},
        {"+EE00000000", "ERR\r\n"}, // A holds 5A
        {"+EE5A000000", "OK\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel.ask(c.line), c.line + "\r" + c.answer) << c.line;
    EXPECT_EQ(panel.process.state()["firmware_commits"], "1");
}

TEST(DevSimPanelFirmware, ReprogramsSilentlyThenReportsTheNewVersion)
{
    EmulatedDevice panel({"--device", "panel", "--reprogram-ms", "600", "--firmware-version", "14.10.46"});
    ASSERT_EQ(panel.ask("+id=1234"), "+id=1234\rOK\r\n");
    ASSERT_EQ(panel.ask(Block(0, 0x22)), Block(0, 0x22) + "\r0000\r\nOK\r\n");
    ASSERT_EQ(panel.ask("+EE00000000"), "+EE00000000\rOK\r\n");
    panel.port.send("+v\r");
    EXPECT_EQ(panel.port.receiveFor(kSilence), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(panel.ask("+v"), "+v\r14.10.46\r\nOK\r\n");
    EXPECT_EQ(panel.ask("+l"), "+l\rERR\r\n"); // restarted: authorise again
}

TEST(DevSimPanelFirmware, FaultSwitchesAnswerAnotherNumberOrTakeTheCommitSilently)
{
    EmulatedDevice panel({"--device", "panel", "--firmware-wrong-number", "0000", "--commit-silent"});
    ASSERT_EQ(panel.ask("+id=1234"), "+id=1234\rOK\r\n");
    EXPECT_EQ(panel.ask(Block(0, 0x33)), Block(0, 0x33) + "\r0004\r\nOK\r\n");
    panel.port.send("+EE00000000\r");
    EXPECT_EQ(ReceiveThenSilence(panel.port, "+EE00000000\r"), "+EE00000000\r");
    EXPECT_EQ(panel.process.state()["firmware_commits"], "1");
}

} // namespace
} // namespace nvx::test
