// Exchanges the radio pages share: waiting out a long write in logged slices, pausing so that a stop
// cuts the pause short, and returning the panel to working mode after a learn or list operation.
// Link thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nvx {

class TDevVeltra;

enum class SliceWait {
    Accepted, // the collected answer holds "OK"
    Refused,  // the panel answered "ERR": no "OK" will follow
    Stopped,  // the abort state was set or the link is stopping
    TimedOut, // nothing decided within the answer limit
    Garbled,  // an "OK" or "ERR" came, but not after the echo of the command sent
};

// How long a slot command's answer is waited for: the panel answers at once, so a silent one
// would otherwise hold the page until the user stops it.
inline constexpr std::uint32_t kSlotAnswerLimitMs = 6000;

// After `command` was sent with SendNoWait: collects the answer in slices of up to 500 ms, each
// non-empty slice logged as "-> com: " + text and passed through the line watch, until one of
// the outcomes above. A failed line watch sets the abort state.
SliceWait CollectUntilOk(TDevVeltra& device, const std::string& command);

// A slot record as its reader expects it: `width` characters opening with the slot number.
bool IsSlotRecord(const std::string& value, const std::string& slot, std::size_t width);

// One slice of the same kind, appended to `collected`; false when the link is gone or stopping.
bool CollectSlice(TDevVeltra& device, std::string& collected);

// Sleeps in short steps, ending early when the link stops.
void PauseUnlessStopping(TDevVeltra& device, std::uint32_t ms);

// Waits 100 ms and, when the main window's status field shows "Рабочий", sends +l=0; false when
// that write was not confirmed.
bool ReturnToWorkingMode(TDevVeltra& device);

}  // namespace nvx
