// Runs a piece of a test as a user without rights: a forked child that, when the test runs as root,
// drops to the unprivileged "nobody" user first (root opens any device node, whatever its mode). Also a
// pseudo-terminal whose far end the test holds, to be locked or closed to users. Test's thread.
#pragma once

#include <functional>
#include <string>

namespace nvx::test {

// The text `work` returns in the child, or a text starting with "!" when the child could not run it.
// The test process must not be running other threads that the child would need.
std::string RunUnprivileged(const std::function<std::string()>& work);

// A pseudo-terminal nobody answers on; its slave path is a port the program can open.
class FreePty {
public:
    FreePty();
    ~FreePty();
    FreePty(const FreePty&) = delete;
    FreePty& operator=(const FreePty&) = delete;

    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

} // namespace nvx::test
