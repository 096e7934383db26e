/*
 * Starts the emulator as a child process whose files live in a fresh temporary directory, learns
 * its pty from the first stdout line "PORT <path>", then lets a test drive it through the control
 * FIFO and read back its wire log, trace and state file. Stopping sends SIGTERM, escalates to
 * SIGKILL after 5 s, and keeps the wait status so later stops and the destructor reuse it.
 */
#include "DevSimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nvx::test {

namespace {

constexpr std::chrono::seconds kStartTimeout{10};
constexpr std::chrono::seconds kStopTimeout{5};

// A file that cannot be opened, such as one the emulator has not written yet, reads as an empty
// string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Reads the first line the child writes, waiting at most until `deadline`.
std::string ReadFirstLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{fd, POLLIN, 0};
        // A timeout or an interrupted poll loops back to recheck the deadline; end of file, when
        // the child has exited or closed its output, ends the wait with whatever arrived.
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // Without a newline the whole text is returned, so a child that died early yields its partial
    // output or nothing.
    return text.substr(0, text.find('\n'));
}

} // namespace

const char* DevSimExecutable()
{
    return DEVSIM_PATH;
}

DevSimProcess::DevSimProcess(const std::vector<std::string>& arguments)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "devsim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    directory_ = pattern;

    std::vector<std::string> command = {DevSimExecutable(), "--control",      path("control"),
                                        "--wire-log",       path("wire.log"), "--state-file",
                                        path("state"),      "--trace",        path("trace.log")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    // O_CLOEXEC keeps the original pipe ends from surviving exec; the copy dup2 puts on stdout
    // does not carry the flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(directory_);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, the death signal would never come, so the
        // child exits at once instead.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(output[1], STDOUT_FILENO);
        // A port the test holds open must not be held by the emulator too, or that port would never look
        // closed to its own emulator.
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The write end is already closed here; a failed fork also releases the read end and the
    // directory before throwing.
    if (pid_ < 0) {
        ::close(output[0]);
        std::filesystem::remove_all(directory_);
        throw std::runtime_error(std::string("cannot start devsim: ") + std::strerror(errno));
    }
    const std::string first = ReadFirstLine(output[0], std::chrono::steady_clock::now() + kStartTimeout);
    ::close(output[0]);
    // Anything else, including nothing within 10 s, stops the emulator before its directory is
    // removed.
    if (first.rfind("PORT ", 0) != 0) {
        stop();
        std::filesystem::remove_all(directory_);
        throw std::runtime_error("devsim did not report its port (got \"" + first + "\")");
    }
    // e.g. "PORT /dev/pts/7" gives "/dev/pts/7".
    portPath_ = first.substr(5);
}

DevSimProcess::~DevSimProcess()
{
    stop();
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void DevSimProcess::control(const std::string& line) const
{
    // With O_NONBLOCK, opening a FIFO for writing fails when no reader has it open, so a command
    // to an emulator that is not reading throws instead of blocking.
    const int fd = ::open(path("control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("control FIFO: ") + std::strerror(errno));
    const std::string text = line + "\n";
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("control FIFO: short write");
}

std::string DevSimProcess::wireLog() const
{
    return ReadFile(path("wire.log"));
}

std::string DevSimProcess::trace() const
{
    return ReadFile(path("trace.log"));
}

std::size_t DevSimProcess::bytesSent() const
{
    // Each "-> " line of the trace quotes what the device sent, with C escapes.
    std::size_t bytes = 0;
    std::istringstream lines(trace());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t marker = line.find(" -> \"");
        if (marker == std::string::npos)
            continue;
        const std::string quoted = line.substr(marker + 5, line.size() - marker - 6);
        // Each escape counts as one byte: "\xNN" skips three more characters and any other escape
        // one, e.g. A\x01\n counts 3.
        for (std::size_t i = 0; i < quoted.size(); ++i, ++bytes)
            if (quoted[i] == '\\')
                i += quoted[i + 1] == 'x' ? 3 : 1;
    }
    return bytes;
}

bool DevSimProcess::awaitTrace(std::string_view text, int times, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::string log = trace();
        int found = 0;
        // Counts non-overlapping occurrences, rereading the whole trace on each 5 ms pass; the
        // count is checked before the deadline, so a zero timeout still looks once.
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++found;
        if (found >= times)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::map<std::string, std::string> DevSimProcess::state() const
{
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadFile(path("state")));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        // Split at the first '=', so a value may hold '='; lines without one are skipped and a
        // repeated key keeps its last value.
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

int DevSimProcess::stop()
{
    // Already stopped, or never started: the stored status is returned without signalling.
    if (pid_ <= 0)
        return waitStatus_;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &waitStatus_, WNOHANG);
        // EINTR retries; any other waitpid error ends the wait.
        if (done == pid_ || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &waitStatus_, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return waitStatus_;
}

} // namespace nvx::test
