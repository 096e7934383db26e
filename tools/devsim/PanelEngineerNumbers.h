// The panel's engineering numbers: "+E" switches them on ("1") or off ("0"); "+j0".."+j4" read the
// five numbers and "+J0=".."+J4=" write them (digits and "+", at most 30, empty allowed). Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"

#include <map>
#include <optional>
#include <string>

namespace devsim {

// Nothing when the command is not one of the engineering numbers, so that the store answers it.
std::optional<Reply> HandleEngineerNumbers(const Command& command, std::map<std::string, std::string>& store);

} // namespace devsim
