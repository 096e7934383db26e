/*
 * A ring with one producer and one consumer that uses slots 1..kSlots, so slot 0 is never used.
 * Only the producer moves writeIndex_ and only the consumer moves readIndex_. The release store of
 * each index makes the slot it covers visible to the other side's acquire load. One slot always
 * stays free, so equal indices mean empty and a write index one step behind the read index means
 * full. A producer blocks on room_, and Take advances the read index under roomMutex_ and then
 * wakes it.
 */
#include "core/OutArray.h"

#include <ctime>

#include "core/FormFunc.h"

namespace nvx {

namespace {

int NextSlot(int index)
{
    // Keeps indices in 1..kSlots: 5 gives 6, and 1024 gives 1024 % 1024 + 1 = 1.
    return index % TOutArray::kSlots + 1;
}

} // namespace

TOutArray::TOutArray() = default;
TOutArray::~TOutArray() = default;

void TOutArray::Add(std::unique_ptr<TOutElement> element)
{
    if (!element)
        return;
    const int write = writeIndex_.load(std::memory_order_relaxed);
    const int next = NextSlot(write);
    // Full: 1023 elements are pending.
    if (next == readIndex_.load(std::memory_order_acquire)) {
        // Only the consumer would move the read index, so waiting on its own thread could never
        // end, and the element is dropped instead.
        if (consumer_.load(std::memory_order_relaxed) == std::this_thread::get_id())
            return;
        std::unique_lock lock(roomMutex_);
        // The predicate is rechecked under roomMutex_, and Take moves the read index under the
        // same lock, so the wake-up cannot slip between the check and the wait.
        room_.wait(lock, [&] { return next != readIndex_.load(std::memory_order_acquire); });
    }
    // The slot is filled before the release store, so the consumer's acquire load sees the
    // element.
    slots_[write] = std::move(element);
    writeIndex_.store(next, std::memory_order_release);
}

void TOutArray::PostLog(const std::string& text, bool visible, bool timeStamp)
{
    Add(std::make_unique<TMemoOut>(timeStamp ? LogTimeStamp() + text : text, visible));
}

void TOutArray::PostText(const ControlRef& control, const std::string& text)
{
    Add(std::make_unique<TControlOut>(2, control, text));
}

void TOutArray::PostBool(const ControlRef& control, bool flag)
{
    // Booleans travel as the text "true" or "false" in a kind 2 command.
    PostText(control, flag ? "true" : "false");
}

void TOutArray::PostInt(const ControlRef& control, long long number)
{
    PostText(control, std::to_string(number));
}

void TOutArray::PostColor(const ControlRef& control, const std::string& colourName)
{
    Add(std::make_unique<TControlOut>(12, control, colourName));
}

void TOutArray::PostComp(const ControlRef& component, const std::string& text)
{
    Add(std::make_unique<TCompOut>(component, text));
}

void TOutArray::PostStatus(const std::string& text, int panel)
{
    Add(std::make_unique<TStatusOut>(text, panel));
}

void TOutArray::PostCell(const ControlRef& grid, const std::string& text, int row, int column)
{
    Add(std::make_unique<TOutStringGrid>(11, grid, text, row, column));
}

void TOutArray::PostRow(const ControlRef& grid, const std::string& text)
{
    Add(std::make_unique<TOutStringGrid>(13, grid, text));
}

void TOutArray::PostSlider(const ControlRef& slider, int number, const std::string& text)
{
    Add(std::make_unique<TTriSliderOut>(slider, number, text));
}

void TOutArray::PostNotice(const std::string& text, const std::string& title)
{
    Add(std::make_unique<TMsgOut>(text, title));
}

bool TOutArray::Empty() const
{
    return readIndex_.load(std::memory_order_relaxed) == writeIndex_.load(std::memory_order_acquire);
}

int TOutArray::Pending() const
{
    const int read = readIndex_.load(std::memory_order_relaxed);
    const int write = writeIndex_.load(std::memory_order_acquire);
    // Wraps around the ring: write 3 and read 1020 give (3 - 1020 + 1024) % 1024 = 7, the slots
    // 1020 to 1024, 1 and 2.
    return (write - read + kSlots) % kSlots;
}

std::uint8_t TOutArray::PeekKind() const
{
    if (Empty())
        return 0;
    // Not empty, so the slot holds an element, because Add never stores a null one.
    return slots_[readIndex_.load(std::memory_order_relaxed)]->kind;
}

std::unique_ptr<TOutElement> TOutArray::Take()
{
    // Recorded on every take so that Add can tell which thread must not wait for room.
    consumer_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    const int read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire))
        return nullptr;
    // Moved out before the index advances, because after that the producer may overwrite the slot.
    std::unique_ptr<TOutElement> element = std::move(slots_[read]);
    {
        // Under the lock so that a producer checking for room cannot miss the wake-up.
        std::lock_guard lock(roomMutex_);
        readIndex_.store(NextSlot(read), std::memory_order_release);
    }
    // notify_one is enough: there is only one producer.
    room_.notify_one();
    return element;
}

void TOutArray::Drain(const DrainTargets& targets)
{
    // Only what is pending now: a producer that keeps adding must not hold the window's thread here.
    for (int left = Pending(); left > 0; --left) {
        std::unique_ptr<TOutElement> element = Take();
        if (!element)
            break; // a drain nested in a modal message box has taken the rest
        try {
            ApplyElement(*element, targets);
        } catch (...) {
            // A failing element is dropped; the ones after it still apply.
        }
    }
}

std::string LogTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // strftime returns the length without the terminator. The format gives 20 characters, which
    // fit in 32.
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S ", &local);
    return std::string(stamp, length);
}

} // namespace nvx
