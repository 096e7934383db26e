// The ports that fail to open for a reason the user is told: one that does not exist and one another
// program holds open (held while the fixture lives), each with the reason and the remedy shown.
// Test's thread.
#pragma once

#include <string>
#include <vector>

#include "serial/XComDrv.h"
#include "tests/support/Unprivileged.h"

namespace nvx::test {

struct FailingPort {
    std::string name;
    std::string port;
    std::string reason;
    std::string remedy;
};

class FailingPorts {
public:
    FailingPorts();
    FailingPorts(const FailingPorts&) = delete;
    FailingPorts& operator=(const FailingPorts&) = delete;

    // False when the port to hold could not be opened: the cases then prove nothing.
    bool holding() const { return holding_; }
    const std::vector<FailingPort>& cases() const { return cases_; }

private:
    FreePty held_;
    TXComm holder_;
    bool holding_ = false;
    std::vector<FailingPort> cases_;
};

} // namespace nvx::test
