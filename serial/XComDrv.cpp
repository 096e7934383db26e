/*
 * Implements a serial port component over a POSIX tty. The settings objects keep the requested
 * line values; while the port is open, their getters report what the tty actually has, read
 * through LineInForce. Their setters call LineChanged or QueuesChanged, which touch the tty only
 * while it is open, so settings made before Open are applied by Open itself. Open takes the port
 * exclusively, then applies the line and the queues. Read and Write are polling loops bounded by a
 * timeout counted from the start of the call; they count bytes and call OnRead or OnSend under a
 * lock bit.
 */
#include "serial/XComDrv.h"

#include "core/Clock.h"
#include "serial/PortList.h"
#include "serial/TtyLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <tuple>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace nvx {
namespace {

// Longest single pause of the write loop while the driver takes nothing.
constexpr int kWriteWaitMs = 2;

// Holds one lock bit for the lifetime of a handler call.
class LockBit {
public:
    // The bit stays set for the handler's duration. A Read or Write called from inside OnRead or
    // OnSend therefore throws ReadLocked or SendLocked instead of re-entering the loop. The
    // destructor clears only this bit.
    LockBit(std::uint8_t& locks, std::uint8_t bit) : locks_(locks), bit_(bit) { locks_ |= bit_; }
    ~LockBit() { locks_ &= static_cast<std::uint8_t>(~bit_); }
    LockBit(const LockBit&) = delete;
    LockBit& operator=(const LockBit&) = delete;

private:
    std::uint8_t& locks_;
    std::uint8_t bit_;
};

// Sorts the errno of a failed open() into the faults the advice distinguishes; anything unlisted
// is Other and is reported with its number.
PortOpenFault FaultOfOpen(int osError)
{
    switch (osError) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO: // a node without a device behind it, like an unplugged adapter's leftover
        return PortOpenFault::Missing;
    case EACCES:
    case EPERM:
        return PortOpenFault::Denied;
    case EBUSY: // another open holds TIOCEXCL
        return PortOpenFault::Busy;
    default:
        return PortOpenFault::Other;
    }
}

// Opens a tty for exclusive use: TIOCEXCL keeps other opens out (except root's), flock keeps out every
// other program that locks too, root included. Throws EPortOpenError on any refusal.
int OpenExclusive(const std::string& name)
{
    const std::string path = DevicePathOf(name);
    // O_NONBLOCK makes read and write return EAGAIN instead of blocking, which the loops in Read
    // and Write rely on. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw EPortOpenError(name, path, FaultOfOpen(error), error);
    }
    // The lock first: a refused open must not leave TIOCEXCL behind on the holder's pseudo-terminal.
    PortOpenFault fault = PortOpenFault::Other;
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        // EWOULDBLOCK means another descriptor holds the lock, which the user sees as a busy port.
        fault = error == EWOULDBLOCK ? PortOpenFault::Busy : PortOpenFault::Other;
    } else if (::ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
        // ENOTTY means the node is not a terminal at all, such as a regular file given as a path.
        fault = error == ENOTTY ? PortOpenFault::NotSerial : PortOpenFault::Other;
    } else {
        return fd;
    }
    ::close(fd);
    throw EPortOpenError(name, path, fault, error);
}

} // namespace

// ---- settings objects ----

TDataBits TCommDataControl::DataBits() const
{
    tty::LineBlock block;
    // charSize counts bits, and the enum is charSize minus 4, the inverse of ApplyLine: an 8-bit
    // line reads back as TDataBits 4. When the port is closed, or the line cannot be read, the
    // stored value is returned.
    return comm_.LineInForce(block) ? static_cast<TDataBits>(block.charSize - 4) : dataBits_;
}

void TCommDataControl::SetDataBits(TDataBits value)
{
    if (value == dataBits_)
        return;
    dataBits_ = value;
    comm_.LineChanged();
}

TParity TCommDataControl::Parity() const
{
    tty::LineBlock block;
    return comm_.LineInForce(block) ? static_cast<TParity>(block.parity) : parity_;
}

void TCommDataControl::SetParity(TParity value)
{
    if (value == parity_)
        return;
    parity_ = value;
    comm_.LineChanged();
}

TStopBits TCommDataControl::StopBits() const
{
    tty::LineBlock block;
    if (!comm_.LineInForce(block))
        return stopBits_;
    // termios has only a two-stop-bits flag, so 1.5 and 2 look the same on the line; the stored
    // choice decides which one is reported.
    if (!block.twoStopBits)
        return sb1;
    return stopBits_ == sb1p5 ? sb1p5 : sb2;
}

void TCommDataControl::SetStopBits(TStopBits value)
{
    if (value == stopBits_)
        return;
    stopBits_ = value;
    comm_.LineChanged();
}

void TCommBuffers::SetInputSize(std::uint16_t value)
{
    SetSize(inputSize_, value);
}
void TCommBuffers::SetOutputSize(std::uint16_t value)
{
    SetSize(outputSize_, value);
}

void TCommBuffers::SetSize(std::uint16_t& field, std::uint16_t value)
{
    // The size is clamped to kMinSize..kMaxSize before the comparison, so a clamped value equal to
    // the current one changes nothing.
    value = std::clamp(value, kMinSize, kMaxSize);
    if (value == field)
        return;
    field = value;
    comm_.QueuesChanged();
}

std::uint8_t TCommEventChars::XonChar() const
{
    tty::LineBlock block;
    return comm_.LineInForce(block) ? block.xonChar : xonChar_;
}

std::uint8_t TCommEventChars::XoffChar() const
{
    tty::LineBlock block;
    return comm_.LineInForce(block) ? block.xoffChar : xoffChar_;
}

void TCommEventChars::Set(std::uint8_t& field, std::uint8_t value)
{
    if (value == field)
        return;
    field = value;
    comm_.LineChanged();
}

// ---- component ----

TCustomComm::TCustomComm() = default;

TCustomComm::~TCustomComm()
{
    CloseDescriptor();
}

std::uint8_t TCustomComm::LockState() const
{
    // A closed port reports both locks, so anything that tests the lock state alone treats the
    // port as unusable.
    return IsOpen() ? locks_ : kSendLock | kReadLock;
}

bool TCustomComm::Open()
{
    if (IsOpen())
        throw DeviceError(DeviceErrorCode::AlreadyOpened);
    locks_ = 0;
    received_ = sent_ = 0;
    // fd_ must be set before ApplyLine and ApplyQueues, which work on it and throw DeviceError
    // when the driver refuses.
    fd_ = OpenExclusive(deviceName_);
    ApplyLine();
    ApplyQueues();
    return true;
}

void TCustomComm::Close()
{
    if (!IsOpen())
        throw DeviceError(DeviceErrorCode::NotOpened);
    CloseDescriptor();
}

void TCustomComm::CloseDescriptor() noexcept
{
    // A closed port (fd_ of -1) is left alone, so the destructor may call this at any time.
    if (fd_ < 0)
        return;
    ::ioctl(fd_, TIOCNXCL); // a pseudo-terminal's flag outlives this descriptor otherwise
    ::close(fd_);           // also drops the flock
    fd_ = -1;
    received_ = sent_ = 0;
}

std::uint32_t TCustomComm::InQueueCount()
{
    if (!IsOpen())
        throw DeviceError(DeviceErrorCode::NotOpened);
    int count = 0;
    // FIONREAD gives the bytes the driver holds for reading; a failure is reported as a read
    // failure carrying errno.
    if (::ioctl(fd_, FIONREAD, &count) != 0)
        throw DeviceOsError(DeviceErrorCode::ReadFailed, errno);
    return static_cast<std::uint32_t>(count);
}

std::uint32_t TCustomComm::OutQueueCount()
{
    if (!IsOpen())
        throw DeviceError(DeviceErrorCode::NotOpened);
    int count = 0;
    if (::ioctl(fd_, TIOCOUTQ, &count) != 0)
        throw DeviceOsError(DeviceErrorCode::WriteFailed, errno);
    return static_cast<std::uint32_t>(count);
}

std::uint32_t TCustomComm::Read(void* buffer, std::uint32_t count, std::uint32_t timeoutMs)
{
    if (!IsOpen())
        throw DeviceError(DeviceErrorCode::NotOpened);
    if (LockState() & kReadLock)
        throw DeviceError(DeviceErrorCode::ReadLocked);
    if (count == 0)
        return 0;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    const std::uint32_t start = NowMilliseconds();
    // Each pass reads at most what FIONREAD reports, capped by what is still wanted, so the
    // non-blocking read does not wait. After a successful read the loop goes on without checking
    // the time, so a steady stream is taken in full.
    while (done < count) {
        const std::uint32_t waiting = InQueueCount();
        if (waiting != 0) {
            const ssize_t got = ::read(fd_, bytes + done, std::min(waiting, count - done));
            // EAGAIN and EINTR are not failures here: the pass falls through to the timeout check
            // and waits.
            if (got < 0 && errno != EAGAIN && errno != EINTR)
                throw DeviceOsError(DeviceErrorCode::ReadFailed, errno);
            if (got > 0) {
                const auto moved = static_cast<std::uint32_t>(got);
                received_ += moved;
                done += moved;
                LockBit lock(locks_, kReadLock);
                if (OnRead)
                    OnRead(*this);
                continue;
            }
        }
        const std::uint32_t elapsed = ElapsedSince(start);
        // The timeout runs from the start of the call, not per byte. When it expires, the bytes
        // read so far are returned, possibly fewer than asked for.
        if (elapsed > timeoutMs)
            break;
        // The +1 keeps the wait above zero when elapsed equals the timeout. With 100 ms allowed
        // and 40 ms gone, poll waits up to 61 ms, and the next pass sees more than 100 ms elapsed.
        WaitForInput(std::uint64_t{timeoutMs} - elapsed + 1); // wakes at once when bytes arrive
    }
    return done;
}

std::uint32_t TCustomComm::Write(const void* buffer, std::uint32_t count, std::uint32_t timeoutMs)
{
    if (!IsOpen())
        throw DeviceError(DeviceErrorCode::NotOpened);
    if (LockState() & kSendLock)
        throw DeviceError(DeviceErrorCode::SendLocked);
    if (count == 0)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    const std::uint32_t start = NowMilliseconds();
    while (done < count) {
        const std::uint32_t queued = OutQueueCount();
        // Write keeps the driver's output queue within OutputSize. With OutputSize 1024 and 1000
        // bytes queued, at most 24 bytes go out this pass; a queue at or over the bound leaves no
        // room.
        const std::uint32_t room = queued < buffers_.OutputSize() ? buffers_.OutputSize() - queued : 0;
        if (room != 0) {
            const ssize_t put = ::write(fd_, bytes + done, std::min(room, count - done));
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                throw DeviceOsError(DeviceErrorCode::WriteFailed, errno);
            if (put > 0) {
                const auto moved = static_cast<std::uint32_t>(put);
                sent_ += moved;
                done += moved;
                LockBit lock(locks_, kSendLock);
                if (OnSend)
                    OnSend(*this);
                continue;
            }
        }
        if (ElapsedSince(start) > timeoutMs)
            break;
        WaitForOutput(room == 0);
    }
    return done;
}

void TCustomComm::WaitForInput(std::uint64_t ms)
{
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX)));
    // A hung-up line stays "ready" with nothing to read: waiting on it would spin, so it is a failure.
    if (ready > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        throw DeviceOsError(DeviceErrorCode::ReadFailed, EIO);
}

void TCustomComm::WaitForOutput(bool queueFull)
{
    if (queueFull) { // the descriptor is writable; it is our own OutputSize bound that holds the bytes back
        ::poll(nullptr, 0, 1);
        return;
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, kWriteWaitMs); // a hung-up line fails the next write with its own error
}

std::uint32_t TCustomComm::Send(const void* buffer, std::uint32_t count)
{
    return Write(buffer, count, buffers_.OutputTimeout());
}

std::uint32_t TCustomComm::Receive(void* buffer, std::uint32_t count)
{
    return Read(buffer, count, buffers_.InputTimeout());
}

bool TCustomComm::SendString(const std::string& text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    return Send(text.data(), length) == length;
}

bool TCustomComm::ReceiveChar(std::uint8_t& byte)
{
    return Receive(&byte, 1) == 1;
}

bool TCustomComm::ReceiveString(std::string& text)
{
    // The string is sized to what is already waiting. With nothing waiting, Receive is asked for 0
    // bytes and returns at once, so the result is false. On a closed port, InQueueCount throws
    // NotOpened.
    text.resize(InQueueCount());
    text.resize(Receive(text.data(), static_cast<std::uint32_t>(text.size())));
    return !text.empty();
}

bool TCustomComm::WaitReadable(std::uint32_t timeoutMs)
{
    const std::uint32_t start = NowMilliseconds();
    while (InQueueCount() == 0) {
        const std::uint32_t elapsed = ElapsedSince(start);
        // A zero timeout returns false at once when nothing is queued; otherwise each pass waits
        // only for the time that is left.
        if (elapsed >= timeoutMs)
            return false;
        WaitForInput(timeoutMs - elapsed);
    }
    return true;
}

void TCustomComm::SetRTS()
{
    if (IsOpen())
        tty::SetModemLines(fd_, TIOCM_RTS, true);
}

void TCustomComm::ClrRTS()
{
    if (IsOpen())
        tty::SetModemLines(fd_, TIOCM_RTS, false);
}

void TCustomComm::SetDeviceName(const std::string& name)
{
    // A new name is ignored while the port is open; it takes effect at the next Open.
    if (!IsOpen())
        deviceName_ = name;
}

TBaudRate TCustomComm::BaudRate() const
{
    tty::LineBlock block;
    if (!LineInForce(block))
        return baudRate_;
    const auto entry = std::find(kBaudRateTable.begin(), kBaudRateTable.end(), block.baud);
    // A line speed not found in kBaudRateTable reads back as brCustom; otherwise its index in the
    // table is the enum value.
    return entry == kBaudRateTable.end() ? brCustom : static_cast<TBaudRate>(entry - kBaudRateTable.begin());
}

void TCustomComm::SetBaudRate(TBaudRate value)
{
    // brCustom keeps the current numeric speed, and any other preset takes its rate from the
    // table. The line is reapplied only if the preset or the rate changed.
    const std::uint32_t rate = value == brCustom ? baudValue_ : kBaudRateTable[value];
    if (value == baudRate_ && rate == baudValue_)
        return;
    baudRate_ = value;
    baudValue_ = rate;
    LineChanged();
}

std::uint32_t TCustomComm::BaudValue() const
{
    tty::LineBlock block;
    return LineInForce(block) ? block.baud : baudValue_;
}

void TCustomComm::SetBaudValue(std::uint32_t value)
{
    if (baudRate_ != brCustom || value == baudValue_)
        return;
    baudValue_ = value;
    LineChanged();
}

void TCustomComm::SetFlowControl(TFlowControl value)
{
    // Comparing all four sets before and after reapplies the line only when something actually
    // changed. fcCustom leaves the user's sets as they were.
    const auto before = std::tuple(flowControl_, dtrSettings_, rtsSettings_, xonXoffSettings_);
    flowControl_ = value;
    if (value != fcCustom)
        DeriveFlowSettings();
    if (before != std::tuple(flowControl_, dtrSettings_, rtsSettings_, xonXoffSettings_))
        LineChanged();
}

void TCustomComm::SetOptions(TCommOptions value)
{
    // While the port is open, coLeaveDTROpen keeps its current state whatever the new value says,
    // and the handshake sets are not derived again.
    if (IsOpen()) {
        if (options_.Contains(coLeaveDTROpen))
            value.Include(coLeaveDTROpen);
        else
            value.Exclude(coLeaveDTROpen);
    }
    if (value == options_)
        return;
    options_ = value;
    if (!IsOpen())
        DeriveFlowSettings();
    LineChanged();
}

void TCustomComm::SetDTRSettings(TDTRSettings value)
{
    if (flowControl_ != fcCustom)
        return;
    // For example, with fsDTRHandshake set and fsDTREnabled added, the handshake is dropped; with
    // fsDTREnabled set and the handshake added, fsDTREnabled is dropped.
    if (value.Contains(fsDTREnabled) && value.Contains(fsDTRHandshake)) {
        // The two exclude each other: the one just added wins.
        if (dtrSettings_.Contains(fsDTRHandshake))
            value.Exclude(fsDTRHandshake);
        else
            value.Exclude(fsDTREnabled);
    }
    // coLeaveDTROpen forces DTR on and its handshake off, overriding the choice above.
    if (options_.Contains(coLeaveDTROpen))
        value.Exclude(fsDTRHandshake).Include(fsDTREnabled);
    if (value == dtrSettings_)
        return;
    dtrSettings_ = value;
    LineChanged();
}

void TCustomComm::SetRTSSettings(TRTSSettings value)
{
    if (flowControl_ != fcCustom || value == rtsSettings_)
        return;
    rtsSettings_ = value;
    LineChanged();
}

void TCustomComm::SetXOnXOffSettings(TXOnXOffSettings value)
{
    if (flowControl_ != fcCustom || value == xonXoffSettings_)
        return;
    xonXoffSettings_ = value;
    LineChanged();
}

// The handshake sets of the FlowControl preset. Under fcCustom the sets are the user's own and only the
// coLeaveDTROpen rule applies.
void TCustomComm::DeriveFlowSettings()
{
    if (flowControl_ != fcCustom) {
        dtrSettings_ = {};
        rtsSettings_ = {};
        xonXoffSettings_ = {};
        switch (flowControl_) {
        case fcRtsCts:
            rtsSettings_ = {fsCTSOut, fsRTSHandshake};
            break;
        case fcDtrDsr:
            dtrSettings_ = {fsDSROut};
            rtsSettings_ = {fsRTSEnabled};
            break;
        case fcSoftware:
            xonXoffSettings_ = {fsInX, fsOutX};
            break;
        default:
            break;
        }
        if (flowControl_ != fcNone)
            dtrSettings_.Include(fsDTREnabled);
    }
    // This also runs under fcCustom, so coLeaveDTROpen holds whichever preset is in force.
    if (options_.Contains(coLeaveDTROpen))
        dtrSettings_.Exclude(fsDTRHandshake).Include(fsDTREnabled);
}

void TCustomComm::LineChanged()
{
    if (IsOpen())
        ApplyLine();
}

void TCustomComm::QueuesChanged()
{
    if (IsOpen())
        ApplyQueues();
}

void TCustomComm::ApplyLine()
{
    tty::LineBlock block;
    block.baud = baudValue_;
    block.charSize = dataControl_.dataBits_ + 4;
    block.parity = dataControl_.parity_;
    // Both sb1p5 and sb2 set two stop bits, the only choice termios offers beyond one.
    block.twoStopBits = dataControl_.stopBits_ != sb1;
    block.rtsCts = rtsSettings_.Contains(fsCTSOut) || rtsSettings_.Contains(fsRTSHandshake);
    block.xonOutput = xonXoffSettings_.Contains(fsOutX);
    block.xonInput = xonXoffSettings_.Contains(fsInX);
    block.parityCheck = options_.Contains(coParityCheck);
    block.keepDtrOnClose = options_.Contains(coLeaveDTROpen);
    block.xonChar = eventChars_.xonChar_;
    block.xoffChar = eventChars_.xoffChar_;
    block.dtr = dtrSettings_.Contains(fsDTREnabled) || dtrSettings_.Contains(fsDTRHandshake) ||
                options_.Contains(coLeaveDTROpen);
    block.rts = rtsSettings_.Contains(fsRTSEnabled) || rtsSettings_.Contains(fsRTSHandshake);
    if (!tty::ApplyLine(fd_, block))
        throw DeviceError(DeviceErrorCode::LineBlock);
}

void TCustomComm::ApplyQueues()
{
    // No queue size is passed to the driver here: this only discards pending data in both
    // directions. The output size takes effect through the OutputSize bound in Write.
    if (::tcflush(fd_, TCIOFLUSH) != 0)
        throw DeviceError(DeviceErrorCode::Queues);
}

bool TCustomComm::LineInForce(tty::LineBlock& block) const
{
    // Returns false when the port is closed or the tty's settings cannot be read; the getters then
    // fall back to their stored values.
    return IsOpen() && tty::ReadLine(fd_, block);
}

} // namespace nvx
