/*
 * Exercises the device's read and write helpers over the emulator's port, with the link opened but
 * never started, so the test thread performs each exchange itself. Each helper marks its result on
 * a label through the output queue, and Mark drains the queue to read that colour: clBlue for
 * success, clRed for failure. Later cases call the answer checks directly: payload extraction,
 * hexadecimal parsing, echo matching, DeviceAnswer rules and value forms. The file ends with
 * retries on garbled or malformed answers and the record of failed commands.
 */
#include <gtest/gtest.h>

#include "DevSimProcess.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "device/Protocol.h"
#include "device/ValueForm.h"
#include "link/xModem.h"

using namespace nvx;
using namespace nvx::test;

namespace {

// The device's helpers on a link opened but not started: the test thread plays the link thread.
class Helpers : public ::testing::Test {
protected:
    void Open(std::vector<std::string> simArguments)
    {
        // Every test runs against a panel whose master key is 1234; options given by the test come
        // after these.
        simArguments.insert(simArguments.begin(), {"--device", "panel", "--master-key", "1234"});
        sim = std::make_unique<DevSimProcess>(simArguments);
        link = std::make_unique<TModem>(LinkOptions{sim->portPath(), true, true, {}}, &device, &queue, LinkWindows{});
        // OpenPort only opens the line; no link thread runs, so the helpers below run on the test
        // thread.
        ASSERT_TRUE(link->OpenPort());
        device.SetLink(link.get());
        std::string reason;
        // Authorisation puts +id=1234 first on the wire, which Wire strips so that expectations
        // show only the test's own traffic.
        ASSERT_TRUE(device.Authorise("1234", reason)) << reason;
        page.add("etValue", ControlKind::Edit);
        page.add("meValue", ControlKind::MaskEdit);
        page.add("lbValue", ControlKind::Label);
    }

    std::string Wire() { return sim->wireLog().substr(std::string("+id=1234\r").size()); }
    // Applies queued output, including the label colour a helper posted, then returns lbValue's
    // font colour.
    std::string Mark()
    {
        queue.Drain(targets);
        return page.get("lbValue").fontColor;
    }

    TOutArray queue;
    TDevVeltra device{queue};
    FormModel page{"formTest"};
    DrainTargets targets;
    std::unique_ptr<DevSimProcess> sim;
    std::unique_ptr<TModem> link;
};

}  // namespace

TEST_F(Helpers, ReadToEditFillsTheEditAndConfirms)
{
    // The emulator's setting on holds 0042; the helper returns it with its leading zeros and
    // copies it into the edit.
    Open({"--set", "on=0042"});
    std::string value;
    EXPECT_TRUE(device.ReadToEdit({&page, "etValue"}, "+on", {&page, "lbValue"}, value));
    EXPECT_EQ(value, "0042");
    EXPECT_EQ(Mark(), "clBlue");
    EXPECT_EQ(page.text("etValue"), "0042");
}

TEST_F(Helpers, ReadHexToEditShowsDecimalOrFails)
{
    Open({"--set", "hx=0FA", "--set", "bad=0GZ"});
    EXPECT_TRUE(device.ReadHexToEdit({&page, "etValue"}, "+hx", {&page, "lbValue"}));
    EXPECT_EQ(Mark(), "clBlue");
    // The device's 0FA is 0*256 + 15*16 + 10 = 250, shown in decimal; 0GZ is not hexadecimal, so
    // that read fails and marks red.
    EXPECT_EQ(page.text("etValue"), "250");
    EXPECT_FALSE(device.ReadHexToEdit({&page, "etValue"}, "+bad", {&page, "lbValue"}));
    EXPECT_EQ(Mark(), "clRed");
}

struct WriteCase {
    const char* text;
    bool hex;
    int width;
    const char* wire;
};

TEST_F(Helpers, WritesFormatTheEditAsTheCommandAsks)
{
    Open({});
    // Decimal text is zero-padded to the width, and width 0 sends the text as it is. Hexadecimal
    // goes out in upper case, padded to the width but never cut: 26 is 1A, and 300 is 12C with
    // three digits.
    const WriteCase cases[] = {
        {"7", false, 4, "+on=0007\r"},
        {"abc", false, 0, "+on=abc\r"},
        {"26", true, 2, "+on=1A\r"},
        {"300", true, 2, "+on=12C\r"},
    };
    for (const WriteCase& c : cases) {
        page.setText("etValue", c.text);
        const std::string before = Wire();
        bool ok = c.hex ? device.WriteHexFromEdit({&page, "etValue"}, "+on=", c.width, {&page, "lbValue"})
                        : device.WriteFromEdit({&page, "etValue"}, "+on=", c.width, {&page, "lbValue"});
        EXPECT_TRUE(ok) << c.text;
        // Only what this write added to the wire is compared.
        EXPECT_EQ(Wire().substr(before.size()), c.wire);
        EXPECT_EQ(Mark(), "clBlue");
    }
}

TEST_F(Helpers, MaskedEditWritesItsFirstDigits)
{
    Open({});
    // The masked edit's text has padding and a trailing unit; its digits 12 are written as 0C.
    page.setText("meValue", "  12 с");
    EXPECT_TRUE(device.WriteHexFromEdit({&page, "meValue"}, "+on=", 2, {&page, "lbValue"}));
    EXPECT_EQ(Wire(), "+on=0C\r");
}

TEST_F(Helpers, RefusedOrImpossibleWritesAreMarkedFailed)
{
    Open({"--reject", "+on"});
    page.setText("etValue", "7");
    // The emulator answers ERR, so the write fails and marks red.
    EXPECT_FALSE(device.WriteFromEdit({&page, "etValue"}, "+on=", 4, {&page, "lbValue"}));
    EXPECT_EQ(Mark(), "clRed");
    page.setText("etValue", "seven");
    const std::string before = Wire();
    // Text that is not a number cannot be formatted, so nothing is sent and the label is still
    // marked red.
    EXPECT_FALSE(device.WriteFromEdit({&page, "etValue"}, "+on=", 4, {&page, "lbValue"}));
    EXPECT_EQ(Mark(), "clRed");
    EXPECT_EQ(Wire(), before);  // nothing to send

    // A refused plain write fails at once: the refusal is an answer, not a line fault to retry.
    const std::string beforePlain = Wire();
    EXPECT_FALSE(device.WriteValue("+on=1"));
    // Sent exactly once, with no retry.
    EXPECT_EQ(Wire().substr(beforePlain.size()), "+on=1\r");
}

TEST_F(Helpers, RejectedQueryYieldsErrAsAnAnsweredExchange)
{
    Open({"--reject", "+on"});
    std::string value;
    // A refused query still counts as answered: the helper succeeds and hands back ERR as the
    // value.
    EXPECT_TRUE(device.ReadValue("+on", value));
    EXPECT_EQ(value, "ERR");
    EXPECT_EQ(Wire(), "+on\r");
}

TEST_F(Helpers, NothingIsSentWhileTheLinkStops)
{
    Open({"--set", "on=1"});
    link->Terminate();
    std::string value;
    page.setText("etValue", "1");
    // After Terminate every helper returns false before writing, whatever its retry count or
    // timeout.
    EXPECT_FALSE(device.Exchange("+on", value, true, "OK", 1000, 3));
    EXPECT_FALSE(device.ReadValue("+on", value));
    EXPECT_FALSE(device.WriteValue("+on=1"));
    EXPECT_FALSE(device.ExchangeMarked("+on", {&page, "lbValue"}, value));
    EXPECT_FALSE(device.ReadToEdit({&page, "etValue"}, "+on", {&page, "lbValue"}, value));
    EXPECT_FALSE(device.WriteFromEdit({&page, "etValue"}, "+on=", 1, {&page, "lbValue"}));
    EXPECT_EQ(Wire(), "");
}

struct PayloadCase {
    const char* answer;
    const char* value;
};

TEST(Protocol, PayloadAndHexadecimalValues)
{
    // The value is the first framed line, and an answer without a line end yields nothing; from "
    // 5 OK" only 5 remains.
    const PayloadCase payloads[] = {
        {"\r14.10.45\r\nOK\r\n", "14.10.45"}, {"\rERR\r\n", "ERR"}, {"\r12", ""}, {"  5 OK", "5"}};
    for (const PayloadCase& c : payloads)
        EXPECT_EQ(Payload(c.answer), c.value) << c.answer;
    EXPECT_EQ(ReadHex("0FA"), 250u);
    EXPECT_EQ(ReadHex("0fa"), 250u);
    // ReadHex accepts either letter case and rejects a non-hex digit, a sign and empty text.
    EXPECT_FALSE(ReadHex("0G1"));
    EXPECT_FALSE(ReadHex("-1"));
    EXPECT_FALSE(ReadHex(""));
}

struct EchoCase {
    const char* answer;
    bool matches;
};

TEST(AnswerRule, EchoMustBeTheCommandAsALineOfItsOwn)
{
    // The echo may follow other lines and must end at CR. A changed byte, a missing line end, a
    // shorter command, a leading character or no echo at all fail.
    const EchoCase cases[] = {
        {"+GG0\r3058\r\nOK\r\n", true},
        {"\r\n+GG0\r\nOK", true},
        {"+Rn=14\r+GG0\r3058\r\nOK", true},
        {"+#G0\r3058\r\nOK\r\n", false},
        {"+GG03058\r\nOK", false},
        {"+GG\r3058\r\nOK", false},
        {"x+GG0\r3058\r\nOK", false},
        {"3058\r\nOK\r\n", false},
        {"+GG0", false},
        {"", false},
    };
    for (const EchoCase& c : cases)
        EXPECT_EQ(EchoMatches(c.answer, "+GG0"), c.matches) << c.answer;
}

struct FormCase {
    const char* answer; // after the echo
    bool accepted;
};

TEST(AnswerRule, DeviceAnswersNeedAnOkAndAFramedLineOfTheReadersForm)
{
    // anyValue accepts one value line or none, and ERR stands on its own without OK.
    const AnswerRule anyValue = DeviceAnswer();
    // What follows the echo: CR, the value's line, CR LF, "OK".
    const FormCase plain[] = {{"\r\nOK\r\n", true},
                              {"\rOK\r\n", true},
                              {"\r3058\r\nOK\r\n", true},
                              {"\rERR\r\n", true},
                              {"\r30\r58\r\nOK\r\n", false},
                              {"\r3058\r\n", false},
                              // a garbled byte that trimming or an early line end would hide
                              {"\r\x01" "058\r\nOK\r\n", false},
                              {"\r3058\x7F\r\nOK\r\n", false},
                              {"\r3058f\nOK\r\n", false},
                              {"x3058\r\nOK\r\n", false}};
    for (const FormCase& c : plain)
        EXPECT_EQ(anyValue.accepts(c.answer), c.accepted) << c.answer;
    EXPECT_TRUE(anyValue.echo);

    // HexForm(2) wants exactly two hexadecimal digits in either case, while ERR is still accepted.
    const AnswerRule hex = DeviceAnswer(HexForm(2));
    const FormCase hexCases[] = {
        {"\r1f\r\nOK", true}, {"\r1G\r\nOK", false}, {"\r1\r\nOK", false}, {"\r01F\r\nOK", false}, {"\rERR\r\n", true}};
    for (const FormCase& c : hexCases)
        EXPECT_EQ(hex.accepts(c.answer), c.accepted) << c.answer;
}

struct ValueFormCase {
    const char* value;
    bool digits4;
    bool records; // two records of three hexadecimal characters
};

TEST(AnswerRule, ValueForms)
{
    const ValueForm digits = DigitsForm(4);
    const ValueForm records = HexRecordsForm(2, 3);
    // DigitsForm(4) takes exactly four digits. HexRecordsForm(2, 3) takes two three-character
    // hexadecimal records joined by one space, and nothing shorter, longer or spaced otherwise.
    const ValueFormCase cases[] = {
        {"0050", true, false},    {"005", false, false},      {"00 50", false, false},
        {"0A5 FFF", false, true}, {"0A5FFF", false, false},   {"0A5  FF", false, false},
        {"0A5 FF", false, false}, {"0A5 FFFF", false, false},
    };
    for (const ValueFormCase& c : cases) {
        EXPECT_EQ(digits(c.value), c.digits4) << c.value;
        EXPECT_EQ(records(c.value), c.records) << c.value;
    }
}

TEST_F(Helpers, GarbledEchoIsRetriedNeverTakenAsValue)
{
    // Only the first +GG0 echo is garbled, so one retry succeeds and no failure is recorded.
    Open({"--set", "GG0=3058", "--garble-echo", "+GG0:1"});
    std::string value;
    EXPECT_TRUE(device.ExchangeMarked("+GG0", {&page, "lbValue"}, value));
    EXPECT_EQ(value, "3058");
    EXPECT_EQ(Mark(), "clBlue");
    // The garbled answer is resent rather than read as a value: two sends, one result.
    EXPECT_EQ(Wire(), "+GG0\r+GG0\r");
    EXPECT_EQ(device.FailedCount(), 0u);
}

TEST_F(Helpers, AnswersThatNeverComeRightAreFailuresNamedByCommand)
{
    // Every +GG0 echo is garbled and x holds 0G, which fails HexForm(2), so each exchange below
    // fails.
    Open({"--set", "GG0=3058", "--set", "x=0G", "--garble-echo", "+GG0"});
    std::string value;
    EXPECT_FALSE(device.ReadToEdit({&page, "etValue"}, "+GG0", {&page, "lbValue"}, value));
    EXPECT_EQ(Mark(), "clRed");
    EXPECT_EQ(page.text("etValue"), "");
    // Here the last argument allows two sends, which with ReadToEdit's three makes the five +GG0
    // lines expected below.
    EXPECT_FALSE(device.Exchange("+GG0", value, true, "OK", 6000, 2));
    EXPECT_EQ(value, "");
    // The failed read leaves the value empty rather than holding the malformed 0G.
    EXPECT_FALSE(device.ReadValue("+x", value, HexForm(2)));
    EXPECT_EQ(value, "");
    page.setText("etValue", "7");
    EXPECT_FALSE(device.WriteFromEdit({&page, "etValue"}, "+GG0=", 4, {&page, "lbValue"}));
    EXPECT_EQ(Mark(), "clRed");
    // A command that fails twice in a row is named once.
    EXPECT_EQ(device.FailedSince(0), (std::vector<std::string>{"+GG0", "+x", "+GG0=0007"}));
    // Three attempts each, the read of "+x" in three sets.
    std::string expected = "+GG0\r+GG0\r+GG0\r+GG0\r+GG0\r";
    for (int send = 0; send < 9; ++send)
        expected += "+x\r";
    // The text 7 is padded to 0007, and that full command is what the failure list names.
    EXPECT_EQ(Wire(), expected + "+GG0=0007\r+GG0=0007\r+GG0=0007\r");
}
