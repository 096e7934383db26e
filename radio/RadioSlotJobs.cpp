/*
 * Runs the radio pages' slot jobs on the link thread: entering learn mode, enrolling through "+L",
 * deleting a slot and writing every slot's record. The enrolment and delete jobs lock the device's
 * commands around their work. The enrolment always sends "+l=0" afterwards, while the delete and
 * the slot write return through ReturnToWorkingMode. Outcomes reach the search dialog only through
 * PostDialog, which queues text on the device queue, and the page's callbacks post its slot
 * buttons.
 */
#include "radio/RadioSlotJobs.h"

#include <cstdint>
#include <exception>

#include "device/DevVeltra.h"
#include "link/xModem.h"
#include "radio/KeyfobWire.h"
#include "radio/RadioExchange.h"

namespace nvx {

namespace {

constexpr std::uint32_t kFoundPauseMs = 1500;
constexpr const char* kNotBackInWorkingMode =
    "Панель не вернулась в рабочий режим (+l=0): отключитесь и подключитесь снова";

// A null `button` leaves the dialog's button caption unchanged. Otherwise the queued text is
// "caption" followed by the new caption.
void PostDialog(TDevVeltra& device, FormModel& dialog, const std::string& message, const char* button)
{
    TOutArray& queue = device.Queue();
    queue.PostText({&dialog, "lbMessage"}, message);
    if (button)
        queue.PostText({&dialog, "btnOKCancel"}, std::string("caption") + button);
}

// A slot command the panel did not confirm is named, so the page's failure says which.
void ReportUnconfirmed(TDevVeltra& device, const std::string& command, SliceWait wait)
{
    // A refusal gets no log line of its own here, only the failed command; the caller logs its
    // page error.
    device.NoteFailed(command);
    if (wait == SliceWait::TimedOut)
        device.Log(" # Панель не ответила на команду " + command);
    else if (wait == SliceWait::Garbled)
        device.Log(" # Искажённый ответ на " + command);
}

}  // namespace

bool EnterLearnMode(TDevVeltra& device, const std::string& command, FormModel& dialog, const std::string& error)
{
    bool entered = false;
    // Up to three tries, ended early when the link stops. The first exchange that returns at all
    // decides the result, so an "ERR" answer is not retried.
    for (int set = 0; set < 3 && !device.LinkStopping(); ++set) {
        std::string value;
        if (device.Exchange(command, value, true, "OK", 6000, 1)) {
            entered = value != "ERR";
            break;
        }
    }
    if (!entered) {
        PostDialog(device, dialog, error, "Ok");
        device.Log(error);
    }
    return entered;
}

void RunEnrolmentJob(TDevVeltra& device, const std::string& error, const std::function<void()>& enrol)
{
    device.LockCommands();
    try {
        // An exception from `enrol` is logged and does not skip the "+l=0" below.
        enrol();
    } catch (const std::exception&) {
        device.Log(error);
    }
    // The enrolment's own result is already shown; a panel left in learn mode is a fault of its own.
    try {
        if (!device.WriteValue("+l=0"))
            device.Log(kNotBackInWorkingMode);
    } catch (const std::exception&) {
        device.Log(kNotBackInWorkingMode);
    }
    device.UnlockCommands();
}

bool AwaitLearnAnswer(TDevVeltra& device, FormModel& dialog, int slot, const std::string& learnValue,
                      const PageEnrolment& page)
{
    TModem* link = device.Link();
    if (!link)
        return false;
    link->SendNoWait("+L" + learnValue);

    const std::string number = std::to_string(slot);
    std::string collected;
    bool notFoundShown = false;
    // The deadline is checked only after each slice, so a search can run up to one slice past
    // searchLimit. The default 120000 ms appears in the message as "120 с".
    const auto deadline = std::chrono::steady_clock::now() + page.searchLimit;
    while (!device.abortState && CollectSlice(device, collected)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string message = page.name + " №" + number + " не найден: панель не дала ответа за " +
                                        std::to_string(page.searchLimit.count() / 1000) + " с";
            PostDialog(device, dialog, message, "Ok");
            device.Log(message);
            return false;
        }
        const LearnAnswer answer = ReadLearnAnswer(collected);
        switch (answer.state) {
        case LearnAnswer::State::Searching:
            continue;
        case LearnAnswer::State::NotFound:
            // "VER" may come before the closing "OK", so the dialog is posted once and the loop
            // keeps waiting until the answer is complete.
            if (!notFoundShown)
                PostDialog(device, dialog, page.name + " №" + number + " не найден", "Ok");
            notFoundShown = true;
            if (answer.complete)
                return false;
            continue;
        case LearnAnswer::State::AlreadyEnrolled:
            // A held slot outside 1..slotCount, including the 0 given for a non-hex prefix, is
            // only logged as the page error.
            if (answer.heldSlot >= 1 && answer.heldSlot <= page.slotCount) {
                PostDialog(device, dialog,
                           "Этот " + page.heldName + " уже есть в памяти панели под номером " +
                               std::to_string(answer.heldSlot),
                           nullptr);
                page.postEnrolled(answer.heldSlot);
            } else {
                device.Log(page.error);
            }
            // Setting the abort state ends this search, as well as any caller loop that checks it.
            device.abortState = true;
            return false;
        case LearnAnswer::State::Found:
            PostDialog(device, dialog, page.name + " №" + number + " успешно найден", "OK");
            page.postEnrolled(slot);
            if (page.postFound)
                page.postFound(slot, collected);
            // Waits 1500 ms before returning, or less when the link stops.
            PauseUnlessStopping(device, kFoundPauseMs);
            return true;
        case LearnAnswer::State::Refused:
            PostDialog(device, dialog, page.error, "Ok");
            device.Log(page.error);
            return false;
        }
    }
    return false;
}

void RunDeleteJob(TDevVeltra& device, const std::string& command, const std::string& error,
                  const std::function<void()>& postFreed)
{
    device.LockCommands();
    try {
        // Without this, an abort left over from an earlier job would make CollectUntilOk return
        // Stopped at once.
        device.abortState = false;
        if (TModem* link = device.Link()) {
            link->SendNoWait(command);
            const SliceWait wait = CollectUntilOk(device, command);
            if (wait == SliceWait::Accepted) {
                postFreed();
            } else if (wait != SliceWait::Stopped) {
                ReportUnconfirmed(device, command, wait);
                device.Log(error);
            }
            // Runs whatever the answer was, so the panel is sent back even after a failed delete.
            if (!ReturnToWorkingMode(device))
                device.Log(error);
        }
    } catch (const std::exception&) {
        device.Log(error);
    }
    device.UnlockCommands();
}

void WriteSlots(TDevVeltra& device, int slotCount, const std::string& error,
                const std::function<std::optional<std::string>(int slot)>& commandOf)
{
    TModem* link = device.Link();
    if (!link)
        return;
    try {
        bool failed = false;
        // The abort state is not cleared here, so an abort set by the caller or by a failed line
        // watch skips or ends the loop.
        for (int slot = 1; slot <= slotCount && !device.abortState; ++slot) {
            const std::optional<std::string> command = commandOf(slot);
            if (!command)
                continue;
            link->SendNoWait(*command);
            const SliceWait wait = CollectUntilOk(device, *command);
            // Stopped does not count as a failure. A refusal or garbled answer marks the write as
            // failed but moves on to the next slot.
            if (wait == SliceWait::Accepted || wait == SliceWait::Stopped)
                continue;
            ReportUnconfirmed(device, *command, wait);
            failed = true;
            // A panel that stays silent is not waited out once for every slot left.
            if (wait == SliceWait::TimedOut)
                break;
        }
        if (!ReturnToWorkingMode(device))
            failed = true;
        if (failed)
            device.Log(error);
    } catch (const std::exception&) {
        device.Log(error);
    }
}

}  // namespace nvx
