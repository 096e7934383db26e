/*
 * Each exchange puts its mark through pending, then failed or confirmed, and a refused answer
 * counts the same as a failed exchange.
 */
#include "pages/CheckedExchange.h"

#include "device/DevVeltra.h"

namespace nvx {

bool Refused(const std::string& value)
{
    return value == "ERR";
}

bool QueryMarked(TDevVeltra& device, const std::string& command, const ControlRef& mark, std::string& value)
{
    device.MarkPending(mark);
    // On success the mark stays pending, because only the caller's decoding can tell whether the
    // value is usable.
    if (device.ExchangeMarked(command, {}, value) && !Refused(value))
        return true;
    device.MarkFailed(mark);
    return false;
}

bool SendMarked(TDevVeltra& device, const std::string& command, const ControlRef& mark)
{
    std::string value;
    if (!QueryMarked(device, command, mark, value))
        return false;
    device.MarkConfirmed(mark);
    return true;
}

bool ReadTextToEdit(TDevVeltra& device, const ControlRef& edit, const std::string& command,
                    const ControlRef& mark, const ValueForm& form)
{
    device.MarkPending(mark);
    std::string value;
    if (!device.ReadToEdit({}, command, {}, value, form) || Refused(value)) {
        device.MarkFailed(mark);
        return false;
    }
    // The text is posted before the mark is confirmed and never on failure, so a refused read
    // leaves the edit's old text.
    device.Queue().PostText(edit, value);
    device.MarkConfirmed(mark);
    return true;
}

} // namespace nvx
