/*
 * Checks the output queue that producer threads fill and the interface thread drains. The cases
 * cover order across a full ring and wrapped indices, a producer waiting at capacity until a drain
 * frees room, and the consumer thread never waiting on itself. They also cover dropped bad
 * elements, re-entrant draining, the element kind each Post call builds, and the text that log,
 * bool and integer posts carry. The helpers post plain numbered log lines and collect what Drain
 * hands to appendLog, so any reordering or loss shows as a mismatch against Numbers.
 */
#include "core/OutArray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

namespace nvx {
namespace {

using namespace std::chrono_literals;

// Returns the decimal strings of from through from+count-1; Numbers(3, 2) gives "3" and "4".
std::vector<std::string> Numbers(int from, int count)
{
    std::vector<std::string> numbers;
    for (int i = from; i < from + count; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}

// Posts each number with the arguments that deliver a log line to appendLog without a date stamp,
// so drained lines compare equal to Numbers.
void PostNumbers(TOutArray& queue, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        queue.PostLog(std::to_string(i), true, false);
}

// Runs a single Drain with only appendLog set and returns the delivered lines in order.
std::vector<std::string> DrainLog(TOutArray& queue)
{
    std::vector<std::string> lines;
    DrainTargets targets;
    targets.appendLog = [&](const std::string& line) { lines.push_back(line); };
    queue.Drain(targets);
    return lines;
}

TEST(OutArray, EmptyQueueAppliesNothing)
{
    TOutArray queue;
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.PeekKind(), 0);
    EXPECT_EQ(queue.Take(), nullptr);
    EXPECT_TRUE(DrainLog(queue).empty());
}

TEST(OutArray, FullQueueComesBackInOrder)
{
    TOutArray queue;
    // Posting exactly kCapacity elements from a thread that has taken nothing fills the queue
    // without waiting; the count checked next is 1023.
    PostNumbers(queue, 0, TOutArray::kCapacity);
    EXPECT_EQ(queue.Pending(), 1023);
    EXPECT_EQ(DrainLog(queue), Numbers(0, 1023));
    EXPECT_TRUE(queue.Empty());
}

TEST(OutArray, IndicesWrapWithoutLosingElements)
{
    TOutArray queue;
    std::vector<std::string> received;
    for (int batch = 0; batch < 10; ++batch) { // 7000 elements: the indices pass 1024 six times
        PostNumbers(queue, batch * 700, 700);
        for (auto& line : DrainLog(queue))
            received.push_back(line);
    }
    EXPECT_EQ(received, Numbers(0, 7000));
}

TEST(OutArray, ProducerWaitsForRoomInsteadOfOverwriting)
{
    TOutArray queue;
    constexpr int kCount = 5000;
    // The producer posts far more than fits, so it must wait again and again for the test thread
    // to drain.
    std::thread producer([&] { PostNumbers(queue, 0, kCount); });

    // The producer stops at capacity until the consumer takes something.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits until the queue is full; the same deadline bounds the draining loop below, so both
    // loops together get five seconds.
    while (queue.Pending() < TOutArray::kCapacity && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The extra pause gives a producer that did not wait time to push past capacity, which the
    // next check would then catch.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(queue.Pending(), TOutArray::kCapacity);

    std::vector<std::string> received;
    DrainTargets targets;
    targets.appendLog = [&](const std::string& line) { received.push_back(line); };
    // Drains in small steps so the producer refills between drains; the received order must still
    // be exactly 0 to 4999.
    while (received.size() < kCount && std::chrono::steady_clock::now() < deadline) {
        queue.Drain(targets);
        std::this_thread::sleep_for(2ms);
    }
    producer.join();
    EXPECT_EQ(received, Numbers(0, kCount));
}

TEST(OutArray, ConsumerThreadDoesNotWaitForItselfOnAFullQueue)
{
    TOutArray queue;
    queue.Take(); // this thread is now the consumer
    PostNumbers(queue, 0, TOutArray::kCapacity);
    queue.PostLog("no room", true, false); // must return, not wait for a drain that cannot come
    // The drain returns 0 to 1022 and not the overflowing line, which was dropped rather than
    // waited on.
    EXPECT_EQ(DrainLog(queue), Numbers(0, 1023));
}

TEST(OutArray, FailingElementIsDroppedAndTheNextStillApplies)
{
    FormModel form("formTest");
    form.add("etName", ControlKind::Edit);
    TOutArray queue;
    // Four elements in a row: a control the form lacks, an unknown kind, a valid text and a null
    // form; only the third may take effect.
    queue.PostText({&form, "etMissing"}, "lost");
    queue.Add(std::make_unique<TOutElement>(42)); // a kind that does not exist
    queue.PostText({&form, "etName"}, "applied");
    queue.PostText({nullptr, "etName"}, "no form");
    // Drain with no targets set still applies control text through the form named in the
    // reference, and it empties the queue past every failure.
    queue.Drain({});
    EXPECT_EQ(form.text("etName"), "applied");
    EXPECT_TRUE(queue.Empty());
}

TEST(OutArray, DrainNestedInAModalMessageBox)
{
    TOutArray queue;
    std::vector<std::string> lines;
    DrainTargets targets;
    targets.appendLog = [&](const std::string& line) { lines.push_back(line); };
    targets.showMessage = [&](const std::string&, const std::string&) { queue.Drain(targets); }; // the box's loop runs the timer
    // The notice comes first, so the outer Drain is inside showMessage when the nested Drain takes
    // the three log lines; the outer loop must then neither deliver them twice nor leave elements
    // behind.
    queue.PostNotice("Пароль не верен!");
    PostNumbers(queue, 0, 3);
    queue.Drain(targets);
    EXPECT_EQ(lines, Numbers(0, 3));
    EXPECT_TRUE(queue.Empty());
}

TEST(OutArray, ProducersBuildTheirKinds)
{
    FormModel form("formTest");
    const ControlRef c{&form, "x"};
    struct Case {
        const char* producer;
        std::function<void(TOutArray&)> post;
        std::uint8_t kind;
    };
    // Text, bool and integer posts share kind 2; each row posts into a fresh queue and reads the
    // kind without taking the element.
    const Case cases[] = {
        {"PostLog", [](TOutArray& q) { q.PostLog("line"); }, 1},
        {"PostText", [&](TOutArray& q) { q.PostText(c, "t"); }, 2},
        {"PostBool", [&](TOutArray& q) { q.PostBool(c, true); }, 2},
        {"PostInt", [&](TOutArray& q) { q.PostInt(c, 5); }, 2},
        {"PostComp", [&](TOutArray& q) { q.PostComp(c, "true"); }, 3},
        {"PostSlider", [&](TOutArray& q) { q.PostSlider(c, 0, "position"); }, 6},
        {"PostNotice", [](TOutArray& q) { q.PostNotice("n"); }, 9},
        {"PostStatus", [](TOutArray& q) { q.PostStatus("s", 0); }, 10},
        {"PostCell", [&](TOutArray& q) { q.PostCell(c, "v", 1, 2); }, 11},
        {"PostColor", [&](TOutArray& q) { q.PostColor(c, "clRed"); }, 12},
        {"PostRow", [&](TOutArray& q) { q.PostRow(c, "r"); }, 13},
    };
    for (const auto& test : cases) {
        TOutArray queue;
        test.post(queue);
        EXPECT_EQ(queue.PeekKind(), test.kind) << test.producer;
    }
}

TEST(OutArray, BoolAndIntegerTravelAsText)
{
    TOutArray queue;
    const ControlRef c{nullptr, "x"};
    queue.PostBool(c, true);
    queue.PostBool(c, false);
    queue.PostInt(c, -1234567890123LL);
    std::vector<std::string> texts;
    // Take hands over elements in post order until it returns null; the dynamic_cast to a
    // reference throws std::bad_cast if an element is not a TControlOut.
    while (auto element = queue.Take())
        texts.push_back(dynamic_cast<TControlOut&>(*element).text);
    EXPECT_EQ(texts, (std::vector<std::string>{"true", "false", "-1234567890123"}));
}

TEST(OutArray, LogLineCarriesDateAndTime)
{
    TOutArray queue;
    // The one-argument call prefixes the date as dd.mm.yyyy and the time as hh:mm:ss, then a
    // space. A false second argument keeps the line from appendLog, and a false third argument
    // sends it unstamped.
    queue.PostLog("-> com: +v");
    queue.PostLog("без метки", true, false);
    queue.PostLog("hidden", false);
    const auto lines = DrainLog(queue);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d -> com: \+v)")))
        << lines[0];
    EXPECT_EQ(lines[1], "без метки");
}

} // namespace
} // namespace nvx
