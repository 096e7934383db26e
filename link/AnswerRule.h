// What a device answer must show before the link counts it as one: the echo of the command that
// was sent, then text its reader can use. Pure text functions; any thread.
#pragma once

#include <functional>
#include <string>

namespace nvx {

// A send whose answer breaks the rule is a failed attempt, retried like silence: the line has no
// checksum, so a garbled byte must never become part of a value.
struct AnswerRule {
    bool echo = false;                               // the answer holds the command's echo line
    std::function<bool(const std::string&)> accepts; // the text after the echo; unset: any
    bool active() const { return echo || accepts; }
};

// Whether the answer holds exactly `command` as a line of its own: the device's echo.
bool EchoMatches(const std::string& answer, const std::string& command);

} // namespace nvx
