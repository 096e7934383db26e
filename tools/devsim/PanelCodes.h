// The panel's keypad codes: "+k" counts the codes in use, "+k0".."+k9" are the code records
// (code, separator, partition byte, duress flag), "+fmr" the programming code; the writes "+k=",
// "+kN=" and "+fmw=" are checked for their exact form. Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"

#include <map>
#include <optional>
#include <string>

namespace devsim {

// Nothing when the command is not one of the codes, so that the settings store answers it.
std::optional<Reply> HandleCodes(const Command& command, std::map<std::string, std::string>& store);

} // namespace devsim
