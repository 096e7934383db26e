/*
 * Builds a slot button's caption command and sets its number label's fill from its enrolment.
 */
#include "radio/SlotEnrolmentLook.h"

namespace nvx {

std::string SlotCaptionCommand(bool enrolled)
{
    return std::string("caption") + (enrolled ? kEnrolledSlotCaption : kFreeSlotCaption);
}

void ShowSlotEnrolment(FormModel& form, const std::string& label, bool enrolled)
{
    const char* colour = enrolled ? "clLime" : kFreeSlotColour;
    // setColor is called only when the fill differs from the current one.
    if (form.get(label).color != colour)
        form.setColor(label, colour);
}

}  // namespace nvx
