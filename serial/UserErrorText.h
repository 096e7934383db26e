// The serial component's failures as the user reads them: in Russian, with what the OS said put in
// words where it says something the user can act on. Any thread.
#pragma once

#include <exception>
#include <string>

namespace nvx {

// The Russian text of an EDeviceError; the message itself for any other exception.
std::string UserErrorText(const std::exception& failure);

} // namespace nvx
