// Tells the user in Russian why a port did not open and what to do about it: the port is missing (with the
// ports that exist), held by another program, or closed to this user (with the group that owns it). Any
// thread; it reads the file system and the user database.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "serial/PortList.h"

namespace nvx {

struct PortOpenAdvice {
    std::string reason; // what is wrong, one sentence or two
    std::string remedy; // what the user can do, commands on lines of their own
};

// The advice for a failure of TCustomComm::Open on `portName`; `ports` are the ports the system has.
PortOpenAdvice AdviseOnOpenFailure(const std::exception& failure, const std::string& portName,
                                   const std::vector<SerialPort>& ports);

// The advice for a device node this user may not open.
PortOpenAdvice AdviseOnDeniedPort(const std::string& path);

// The text a message box or a terminal shows: the status line of the failed open first, then the advice.
std::string PortOpenMessage(const std::string& portName, const PortOpenAdvice& advice);

// The status line of a failed open.
std::string PortOpenStatus(const std::string& portName);

} // namespace nvx
