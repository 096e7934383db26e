// The panel's system events: daily autotests ("+AN" count, "+AH"/"+AM" hours and minutes as three
// blank-separated two-digit items, each written on its own as "+AH0=".."+AH2="), the additional
// autotest period ("+AA" hours before firmware 44; "+aa" minutes and the tamper event "+dt" from
// 44 on), the restart event "+r", the mains events "+PO" and their delay "+WI". Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"

#include <map>
#include <optional>
#include <string>

namespace devsim {

// Nothing when the command is not one of the system events, so that the store answers it. A
// command the firmware `version` (the last number of "+v") does not know is refused.
std::optional<Reply> HandleSystemEvents(const Command& command, std::map<std::string, std::string>& store,
                                        int version);

// The last number of a version text such as "14.10.45"; 0 when there is none.
int FirmwareNumber(const std::string& versionText);

} // namespace devsim
