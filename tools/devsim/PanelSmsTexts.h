// The panel's SMS texts: "+SMnn" (nn two hexadecimal digits) answers text nn in CP1251, empty for a
// text never written; "+SMnn=" takes a text that ends in one blank and keeps it without that blank.
// Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"

#include <map>
#include <optional>
#include <string>

namespace devsim {

// Nothing when the command is not an SMS text, so that the settings store answers it.
std::optional<Reply> HandleSmsTexts(const Command& command, std::map<std::string, std::string>& store);

} // namespace devsim
