/*
 * Runs TUpdateThread and FileUpdate against the emulated panel through DeviceHarness, and checks
 * the wire, the outcome of each failure case and what the window view is told. The fixture's
 * Transfer connects, marks where the wire log stands, pauses the link and serves the harness until
 * the thread finishes, so Wire() holds only the transfer. ExpectedWire rebuilds the exact command
 * stream from a fresh UpdateState, so a stray, missing or misordered command shows as a mismatch.
 */
#include <gtest/gtest.h>

#include "DevSimProcess.h"
#include "DeviceHarness.h"
#include "HexRecords.h"
#include "core/TextLines.h"
#include "firmware/FileUpdate.h"
#include "firmware/FirmwareImages.h"
#include "firmware/UpdateState.h"
#include "firmware/UpdateThread.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

// What the window would show, recorded on the test thread (which plays the interface thread).
class RecordingView : public UpdateWindowView {
public:
    void TransferStarted(int total) override { progressTotal = total; }
    void StatusText(const std::string& text) override { statuses.push_back(text); }
    // Keeps only the latest step; the tests read the final position and elapsed text.
    void Progress(int position, const std::string& elapsed, const std::string& remaining) override
    {
        lastPosition = position;
        lastElapsed = elapsed;
        lastRemaining = remaining;
    }
    void CommitStarted() override { commitStarted = true; }
    void Succeeded() override { ending = "succeeded"; }
    void Failed() override { ending = "failed"; }

    int progressTotal = 0;
    int lastPosition = 0;
    std::string lastElapsed, lastRemaining;
    std::vector<std::string> statuses;
    bool commitStarted = false;
    std::string ending;
};

// The commands an image must put on the wire, in order.
std::string ExpectedWire(const std::vector<std::string>& image)
{
    // A fresh UpdateState, so the XOR accumulators start from zero; the commit is built last
    // because its text depends on every block before it.
    UpdateState state;
    std::string wire;
    for (const FirmwareBlock& block : ImageBlocks(image))
        wire += state.BlockCommand(block.number, block.data) + "\r";
    return wire + state.CommitCommand() + "\r";
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class UpdateThreadTest : public ::testing::Test {
protected:
    // Connects, pauses the link and runs an update thread to its end.
    TransferOutcome Transfer(std::vector<std::string> simArguments, const std::vector<std::string>& image,
                             TransferSettings settings = Quick())
    {
        simArguments.insert(simArguments.begin(), {"--device", "panel", "--reprogram-ms", "20000"});
        sim = std::make_unique<DevSimProcess>(simArguments);
        // Cleared so that Connect runs again when one test calls Transfer several times on the
        // same harness.
        harness.connected = false;
        EXPECT_TRUE(harness.Connect(sim->portPath()));
        // Taken after Connect, so Wire() leaves out the connection's own exchanges.
        wireBefore = sim->wireLog().size();
        if (dropAfterAnswers > 0)
            sim->control("drop-after " + std::to_string(dropAfterAnswers));
        // Paused before the thread starts, so no keep-alive command can mix into the wire that is
        // compared with ExpectedWire.
        harness.link->Suspend();
        TUpdateThread thread(harness.device, view, image, settings);
        thread.Start();
        bool advanced = false;
        EXPECT_TRUE(harness.ServeUntil(
            [&] {
                // Checked on every serve pass; the clock moves once, only after the commit while
                // the wait runs, and only when the test asks for it.
                if (waitStarted(image.size()) && !advanced && advanceClockInWait) {
                    // Long past the keep-alive interval: a link that still ran would send "+l" now.
                    clock.advance(120000);
                    advanced = true;
                }
                return thread.Finished();
            },
            300s));
        // Finished only ends the serving; WaitFor waits for the thread itself before its outcome
        // is read.
        thread.WaitFor();
        return thread.Outcome();
    }

    static TransferSettings Quick()
    {
        TransferSettings settings;
        settings.answerTimeoutMs = 800;
        settings.waitMs = 200;
        return settings;
    }

    // The progress has stepped past the blocks: the commit is done and the wait runs.
    bool waitStarted(std::size_t imageLines) const
    {
        // Progress runs to blocks + 2 (303 blocks give a total of 305), so a position above blocks
        // + 1 is the last step, reached after the commit; only the image's line count is passed
        // in.
        return view.commitStarted &&
               view.lastPosition >
                   static_cast<int>(ImageBlocks(std::vector<std::string>(imageLines)).size()) + 1;
    }

    std::string Wire() const { return sim->wireLog().substr(wireBefore); }

    // Given to the harness so the test can move time forward without waiting.
    ManualClock clock;
    DeviceHarness harness{clock};
    RecordingView view;
    std::unique_ptr<DevSimProcess> sim;
    std::size_t wireBefore = 0;
    // When set, Transfer moves the clock 120 s forward once the wait after the commit begins.
    bool advanceClockInWait = false;
    int dropAfterAnswers = 0; // the line drops after this many answers of the transfer
};

std::vector<std::string> SmallImage()
{
    return SplitLines(GenerateImageText(kImageHeader, 8, 7));
}

} // namespace

TEST_F(UpdateThreadTest, SendsEveryBlockAndTheCommitWhileTheLinkRests)
{
    TransferSettings settings = Quick();
    // A longer wait gives the serve loop time to move the clock while the wait still runs.
    settings.waitMs = 1500;
    advanceClockInWait = true;
    const auto image = SmallImage();
    TransferOutcome outcome = Transfer({}, image, settings);

    EXPECT_EQ(outcome.result, TransferResult::Succeeded);
    EXPECT_TRUE(outcome.commitAnswered);
    // A match means no keep-alive went out even though the clock moved 120 s.
    EXPECT_EQ(Wire(), ExpectedWire(image)) << sim->trace();
    EXPECT_EQ(sim->state()["firmware_commits"], "1");
    EXPECT_EQ(view.ending, "succeeded");
    // Two steps beyond the 303 blocks, and the run ends on the last one.
    EXPECT_EQ(view.progressTotal, 2 + 303);
    EXPECT_EQ(view.lastPosition, view.progressTotal);
    EXPECT_EQ(view.statuses.front(), "Идет загрузка новой версии прошивки...");
    EXPECT_EQ(view.statuses.back(), "Идет перепрошивка...");
    EXPECT_EQ(view.lastElapsed, "1 сек ");
    EXPECT_FALSE(harness.link->Finished());
}

TEST_F(UpdateThreadTest, RealSizeImageArrivesByteForByte)
{
    // The real-size image of the benchmark (1964 blocks), sent with the quick settings.
    const auto image = SplitLines(GenerateImageText(kImageHeader, kImageDataLines[0], 1));
    TransferOutcome outcome = Transfer({}, image);
    EXPECT_EQ(outcome.result, TransferResult::Succeeded);
    EXPECT_EQ(Wire(), ExpectedWire(image));
    EXPECT_EQ(sim->state()["firmware_commits"], "1");
}

TEST_F(UpdateThreadTest, EachFaultEndsTheTransferAsItShould)
{
    const auto image = SplitLines(GenerateImageText(kImageHeader, 16, 3)); // blocks 0000 .. 000C
    // Each case: the panel switches, the expected result, how often block 0004 and the commit
    // reach the wire, and the view's ending.
    const struct {
        const char* name;
        std::vector<std::string> switches;
        TransferResult result;
        std::size_t sendsOfBlock4;
        std::size_t commits;
        const char* ending;
    } cases[] = {
        {"block answered with another number",
         {"--firmware-wrong-number", "0004"},
         TransferResult::BlockFailed,
         3,
         0,
         "failed"},
        // The helper's own attempts repeat it; the transfer adds none on a silent line.
        {"block never answered", {"--no-answer", "+W0004"}, TransferResult::LinkLost, 3, 0, "failed"},
        {"commit refused", {"--reject", "+EE"}, TransferResult::CommitRefused, 1, 3, "failed"},
        {"commit never answered", {"--no-answer", "+EE"}, TransferResult::Succeeded, 1, 3, "succeeded"},
        {"commit taken in silence", {"--commit-silent"}, TransferResult::Succeeded, 1, 3, "succeeded"},
        {"line dropped mid-transfer", {}, TransferResult::LinkLost, 0, 0, "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's connection and clears the view, so each case is judged alone.
        harness.Stop();
        view = RecordingView();
        // Only the case without switches drops the line, after the transfer's first answer, so
        // block 0004 is never sent.
        dropAfterAnswers = c.switches.empty() ? 1 : 0;
        TransferOutcome outcome = Transfer(c.switches, image);
        EXPECT_EQ(outcome.result, c.result);
        const std::string wire = Wire();
        EXPECT_EQ(Count(wire, "+W0004:"), c.sendsOfBlock4) << wire;
        EXPECT_EQ(Count(wire, "+EE"), c.commits);
        EXPECT_EQ(view.ending, c.ending);
        // Success here comes only from an unanswered or silent commit, so the outcome must record
        // no answer.
        if (c.result == TransferResult::Succeeded) {
            EXPECT_FALSE(outcome.commitAnswered);
        }
    }
}

TEST_F(UpdateThreadTest, EveryTransferStartsFromFreshChecks)
{
    // A failed transfer leaves blocks counted; the next one in the same connection must not inherit them.
    const auto image = SmallImage();
    // Fails at block 0004 after the blocks before it were counted.
    Transfer({"--firmware-wrong-number", "0004"}, image);
    // The panel answers block commands again, and the link and harness are stopped so the next
    // Transfer connects anew.
    sim->control("answer +W");
    harness.link->Terminate();
    harness.Stop();
    view = RecordingView();
    TransferOutcome outcome = Transfer({}, image);
    EXPECT_EQ(outcome.result, TransferResult::Succeeded);
    // Inherited accumulators would change the XOR in the commit and break this match.
    EXPECT_EQ(Wire(), ExpectedWire(image));
}

TEST_F(UpdateThreadTest, FileOfFiveRowsSendsTwoBlocksAndGivesThePortBack)
{
    std::string text;
    // Five 16-byte rows at 0x00 to 0x40, each byte the low byte of its own address.
    for (std::uint16_t address = 0; address < 5 * 16; address += 16)
        text += DataRecord(address);
    const FirmwareFileRows parsed = ParseFirmwareFile(text);
    ASSERT_TRUE(parsed.Accepted());

    sim = std::make_unique<DevSimProcess>(
        std::vector<std::string>{"--device", "panel", "--reprogram-ms", "300"});
    ASSERT_TRUE(harness.Connect(sim->portPath()));
    wireBefore = sim->wireLog().size();
    TransferSettings settings = FileUpdate::FileSettings();
    settings.waitMs = 200;
    FileUpdate update(harness.device, view, parsed.rows, settings);
    update.Start();
    // FileUpdate suspends the keep-alive itself at Start; the test pauses nothing, unlike
    // Transfer.
    EXPECT_TRUE(harness.device.keepAliveSuspended);
    ASSERT_TRUE(harness.ServeUntil([&] { return update.Finished(); }, 60s));
    update.WaitFor();

    EXPECT_EQ(update.Outcome().result, TransferResult::Succeeded);
    UpdateState state;
    const auto blocks = FileBlocks(parsed.rows);
    ASSERT_EQ(blocks.size(), 2u);
    std::string expected;
    for (const auto& block : blocks)
        expected += state.BlockCommand(block.number, block.data) + "\r";
    expected += state.CommitCommand() + "\r";
    EXPECT_EQ(Wire(), expected);
    // The fifth row, bytes 40 to 4F, goes into block 0004, with the rest of its 64 bytes filled
    // with FF.
    EXPECT_NE(expected.find("+W0004:404142434445464748494A4B4C4D4E4F" + std::string(96, 'F') + ":"),
              std::string::npos);
    EXPECT_EQ(view.progressTotal, 2 + 102);
    // The port is given back: the keep-alive resumes and no suspend is pending.
    EXPECT_FALSE(harness.device.keepAliveSuspended);
    EXPECT_FALSE(harness.link->SuspendRequested());
}

TEST(FileUpdateFailureLines, NameTheStepThatFailed)
{
    // Block 0008 failed: the lines name that block in four hex digits and say that no commit was
    // sent.
    TransferOutcome block{TransferResult::BlockFailed, 0x0008, true, false};
    TransferOutcome commit{TransferResult::CommitRefused, 0, false, true};
    EXPECT_EQ(FileUpdateFailureLines(block),
              (std::vector<std::string>{
                  "ОШИБКА! Прошивка не обновлена! Не удалось стереть содержимое флэш.",
                  "Панель не приняла блок прошивки 0008; команда завершения не отправлялась."}));
    EXPECT_EQ(FileUpdateFailureLines(commit),
              (std::vector<std::string>{
                  "ОШИБКА! Прошивка не обновлена! Не удалось записать строку из файла прошивки.",
                  "Панель не приняла команду завершения перепрошивки (+EE)."}));
    EXPECT_TRUE(FileUpdateFailureLines(TransferOutcome{TransferResult::Succeeded, 0, false, false}).empty());
}
