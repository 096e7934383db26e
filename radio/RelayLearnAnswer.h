// Following the panel's answer to a radio relay's learn command: its echo, the relay number it
// acknowledges ("r" + u0 as two digits), then the relay's own echo of the values sent (found) or
// "RESETADD" (the panel already knows the relay). Pure text processing, any thread.
#pragma once

#include <string>
#include <vector>

namespace nvx {

enum class RelayLearnOutcome {
    Searching,      // nothing decided yet
    Found,          // the relay answered: it is enrolled
    AlreadyPresent, // the panel knows the relay already
    Failed,         // the panel acknowledged something other than this relay
};

class RelayLearnSearch {
public:
    explicit RelayLearnSearch(int relay);

    // "+L" + u0 + "=" + "80" eighteen times.
    const std::string& Command() const { return command_; }
    // Takes received text; returns the lines to log (the acknowledgement, complete lines, the
    // alarm when the acknowledgement is wrong).
    std::vector<std::string> Take(const std::string& text);
    RelayLearnOutcome Outcome() const { return outcome_; }
    // What is left of the received text once the search ended.
    const std::string& Rest() const { return text_; }

private:
    enum class Phase { Echo, Acknowledgement, Result };

    void SkipEcho();
    void ReadAcknowledgement(std::vector<std::string>& lines);
    void ReadResult(std::vector<std::string>& lines);

    std::string command_;
    std::string expected_; // "r" + u0 as two digits
    std::string values_;   // the 36 characters sent
    std::string text_;     // what is still to be logged
    std::string answer_;   // everything after the echo
    Phase phase_ = Phase::Echo;
    RelayLearnOutcome outcome_ = RelayLearnOutcome::Searching;
};

} // namespace nvx
