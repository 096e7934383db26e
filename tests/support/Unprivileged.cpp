/*
 * Runs a piece of test work in a forked child that first gives up root, and carries the work's
 * text back to the parent through a pipe. It also opens a pseudo-terminal master whose slave path
 * a test can hand to the program.
 */
#include "Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace nvx::test {

namespace {

bool DropRoot()
{
    // Already unprivileged: there is nothing to drop, so the work runs as is.
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    // Supplementary groups and the group id are changed before the user id, because once setuid
    // succeeds the process can no longer change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

void WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A failed or zero-byte write ends the loop, and the parent then reads a shortened text.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string RunUnprivileged(const std::function<std::string()>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "!no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "!no fork";
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string result;
        try {
            result = DropRoot() ? work() : "!could not drop root";
        } catch (const std::exception& e) {
            result = std::string("!") + e.what();
        }
        WriteAll(pipeEnds[1], result);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[512];
    // The parent has closed its own write end, so end of file arrives once the child has written
    // and exited.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

FreePty::FreePty() : master_(::posix_openpt(O_RDWR | O_NOCTTY))
{
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    path_ = ::ptsname(master_);
}

FreePty::~FreePty()
{
    ::close(master_);
}

} // namespace nvx::test
