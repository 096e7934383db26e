/*
 * Plays a device behind a pseudo-terminal: each loop pass runs due timers, reads the port and the
 * control channel, writes released output within the pacer's allowance, then sleeps in ppoll until
 * the next timer, release, pacer slot or readable descriptor. Bytes from the program go through
 * the optional modem front, or straight through the line splitter to answerLine. answerLine builds
 * the echo and the framed reply, lets the fault switches alter them, and queues them after the
 * reply delay; later replies and periodic events are timers that check deviceReachable when they
 * fire. Control lines change faults, delay or device values at run time, and the state file is
 * rewritten after each change.
 */
#include "Emulator.h"

#include "Panel.h"
#include "Sensor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <vector>

namespace devsim {

namespace {

// How often a closed port is looked at again: a pty master gives no wake-up when a slave opens.
constexpr Milliseconds kClosedPortPoll{10};

// options.version must hold a value here; ParseOptions fills in a default for each device kind
// when none was given.
std::unique_ptr<Device> MakeDevice(const Options& options)
{
    if (options.device == Options::DeviceKind::Panel) {
        PanelConfig config = options.panel;
        config.version = *options.version;
        return std::make_unique<Panel>(std::move(config));
    }
    return std::make_unique<Sensor>(*options.version, options.petImmune);
}

// Splits off the first blank-separated word of `text`; `text` keeps the rest without leading blanks.
std::string TakeWord(std::string_view& text)
{
    // Example: for "  drop now", start is 2, the word ends at 4 giving "drop", and the one blank
    // after it is removed, leaving "now".
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // find gives npos when no blank follows, and min turns that into the whole remaining text.
    const auto end = std::min(text.find(' '), text.size());
    std::string word(text.substr(0, end));
    text.remove_prefix(end);
    const auto next = text.find_first_not_of(' ');
    text.remove_prefix(next == std::string_view::npos ? text.size() : next);
    return word;
}

// The count of a "garble" control command: none for "always".
std::optional<std::uint64_t> Count(const std::string& times)
{
    std::uint64_t count = 0;
    // Only a text that starts with a number gives a count, so "always" or an empty word gives
    // nullopt, which means every matching line.
    if (times.empty() || std::from_chars(times.data(), times.data() + times.size(), count).ec != std::errc())
        return std::nullopt;
    return count;
}

} // namespace

// One seed feeds three separate random streams (faults, events, splicing) at seed, seed+1 and
// seed+2, so a run repeats exactly for a given --seed.
Emulator::Emulator(const Options& options)
    : replyDelay_(options.replyDelay), eventsEvery_(options.eventsEvery),
      eventsAnywhere_(options.eventsAnywhere), pacer_(options.paced), faults_(options.seed),
      device_(MakeDevice(options)), events_(options.eventForm, options.seed + 1),
      spliceRandom_(options.seed + 2), trace_(options.tracePath), stateFile_(options.stateFilePath)
{
    for (const auto& prefix : options.noAnswer)
        faults_.ignore(prefix);
    for (const auto& prefix : options.reject)
        faults_.reject(prefix);
    // --garble takes no count, so these prefixes garble every matching value.
    for (const auto& prefix : options.garble)
        faults_.garbleValue(prefix, std::nullopt);
    for (const auto& [prefix, times] : options.garbleEcho)
        faults_.garbleEcho(prefix, times);
    for (const auto& [prefix, times] : options.misread)
        faults_.misread(prefix, times);
    for (const auto& prefix : options.storeDifferently)
        faults_.storeDifferently(prefix);
    faults_.setCorruptionRate(options.corruptionRate);
    if (options.dropAfter)
        faults_.dropAfter(*options.dropAfter);
    // Presets are applied before the first state-file write, and any preset the device refuses
    // stops start-up with the refused NAME=VALUE in the message.
    for (const auto& [name, value] : options.presets) {
        if (!device_->set(name, value))
            throw std::invalid_argument("the device refuses --set " + name + "=" + value);
    }
    // The modem front calls back through the emulator as its host, for sendFromModem and for the
    // call start and end notices.
    if (options.modem) {
        ModemHost& host = *this;
        modem_ = std::make_unique<ModemFront>(options.modemConfig, timers_, faults_, host);
    }
    if (!options.controlPath.empty())
        control_ = std::make_unique<ControlChannel>(options.controlPath);
    if (!options.wireLogPath.empty())
        wireLog_ = std::make_unique<WireLog>(options.wireLogPath);
    // The state file is written once before serving, so a reader sees the presets before any
    // command arrives.
    if (!stateFile_.update(device_->state()))
        throw std::system_error(errno, std::generic_category(), "cannot write the state file");
    // The first event is due one full period after start-up, not immediately.
    if (eventsEvery_)
        scheduleEvents(SteadyClock::now() + *eventsEvery_);
    trace_.note("serving on " + pty_.slavePath());
}

void Emulator::run(const std::function<bool()>& stopRequested, const sigset_t& waitMask)
{
    while (!stopRequested()) {
        const TimePoint now = SteadyClock::now();
        // Due timers first: a guard time that ran out while input waited still counts as silence.
        timers_.runDue(now);
        serviceInput(now);
        // A fresh time is taken because reading and answering may have taken a while, and a reply
        // delay of zero is already due.
        flushOutput(SteadyClock::now());
        waitForWork(waitMask);
    }
    trace_.note("stopped");
}

void Emulator::serviceInput(TimePoint now)
{
    std::string bytes;
    const PtyEndpoint::ReadResult result = pty_.read(bytes);
    // A pty master gives no wake-up when a slave opens, so any read that does not report Closed
    // while the port is marked closed means a slave has opened.
    if (result != PtyEndpoint::ReadResult::Closed && !portOpen_)
        portOpened(now);
    // Control lines are read after the port: a command the program sent after a control line was
    // written then finds that line applied.
    if (control_) {
        for (const std::string& line : control_->readLines())
            applyControl(line, now);
    }
    // Control lines are applied even while no slave is open; only port handling stops here.
    if (result == PtyEndpoint::ReadResult::Closed) {
        if (portOpen_)
            portClosed();
        return;
    }
    if (!bytes.empty())
        received(bytes, now);
}

void Emulator::portOpened(TimePoint now)
{
    portOpen_ = true;
    trace_.note("port opened");
    if (modem_)
        modem_->portOpened(now);
}

void Emulator::portClosed()
{
    // Everything tied to one connection is dropped: queued output, the pacer's state, unread input
    // and a half-received line.
    portOpen_ = false;
    lineFull_ = false;
    trace_.note("port closed");
    output_.clear();
    // Tells the pacer that nothing is pending, so the next connection starts without a backlog.
    pacer_.sent(0, true);
    pty_.discardUnread();
    deviceLine_.reset();
    // With a modem the front decides what closing means for the call; without one the device's
    // session simply ends.
    if (modem_)
        modem_->portClosed();
    else
        device_->endSession();
}

void Emulator::received(std::string_view bytes, TimePoint now)
{
    // The wire log gets the raw bytes before the modem front or the line splitter sees them.
    if (wireLog_)
        wireLog_->append(bytes);
    trace_.received(bytes);
    if (modem_)
        modem_->receive(bytes, now);
    else
        passToDevice(bytes, now);
}

void Emulator::passToDevice(std::string_view bytes, TimePoint now)
{
    // feed yields each completed line; bytes without a line end wait for more input until the
    // splitter is reset.
    for (const std::string& line : deviceLine_.feed(bytes))
        answerLine(line, now);
}

void Emulator::answerLine(const std::string& line, TimePoint now)
{
    // These three cases give no reaction at all, not even the echo, and they do not count toward
    // drop-after.
    if (faults_.dropped() || faults_.ignores(line) || device_->deaf(now)) {
        trace_.note("no answer to " + TraceLog::Printable(line));
        return;
    }
    // The echo is the line as received, possibly garbled, followed by CR alone.
    std::string answer = line;
    if (faults_.garbleEchoOf(line, answer))
        trace_.note("echo garbled: " + TraceLog::Printable(answer));
    answer += "\r";
    // The device may act on an altered copy while the echo still shows what was sent, so only
    // reading the value back reveals the change.
    std::string stored = line;
    if (faults_.alterStoredOf(line, stored))
        trace_.note("stored differently: " + TraceLog::Printable(stored));
    // A rejected line never reaches the device, so a rejected write changes nothing it holds.
    Reply reply = faults_.rejects(line) ? Reply::err() : device_->handle(stored, now);
    // Value faults touch only query answers, and both garble and misread may apply to the same
    // value.
    if (reply.kind == Reply::Kind::Value && faults_.garbleValueOf(line, reply.value))
        trace_.note("value garbled: " + TraceLog::Printable(reply.value));
    if (reply.kind == Reply::Kind::Value && faults_.misreadOf(line, reply.value))
        trace_.note("value misread: " + TraceLog::Printable(reply.value));
    answer += FrameReply(reply);
    // The state file is rewritten after every handled line, queries included.
    updateState();
    sendFromDevice(std::move(answer), now);
    for (Reply::Later& later : reply.later) {
        // A later reply is due at now plus the reply delay plus its own delay; it is checked again
        // when it fires, so a dropped line, a closed port or a modem out of data mode silences it.
        timers_.at(now + replyDelay_ + later.after, [this, produce = std::move(later.produce)] {
            if (!deviceReachable())
                return;
            std::string bytes = produce();
            updateState();
            if (!bytes.empty())
                sendFromDevice(std::move(bytes), SteadyClock::now());
        });
    }
    // The drop comes after the answer is queued, so the last answer still goes out. Example: with
    // drop-after 2, the first answer leaves one, and the second reaches zero and drops the line.
    if (faults_.countAnswer())
        dropLine(now);
}

void Emulator::sendFromDevice(std::string bytes, TimePoint now)
{
    // Line noise applies only to device bytes; modem bytes are queued without corruption.
    faults_.corrupt(bytes);
    output_.push(now + replyDelay_, std::move(bytes));
}

void Emulator::sendFromModem(std::string bytes)
{
    output_.push(SteadyClock::now() + replyDelay_, std::move(bytes), false);
}

// Starting and ending a call both forget any half-received line and the device's session state.
void Emulator::callStarted()
{
    deviceLine_.reset();
    device_->endSession();
}

void Emulator::callEnded()
{
    deviceLine_.reset();
    device_->endSession();
}

bool Emulator::deviceReachable() const
{
    // A reply or event reaches the program only with the port open, the line not dropped, and
    // either no modem or a modem in data mode.
    return portOpen_ && !faults_.dropped() && (!modem_ || modem_->inDataMode());
}

void Emulator::scheduleEvents(TimePoint when)
{
    // Example: with a 100 ms period, a timer due at 1000 that fires at 1030 schedules 1100; if the
    // loop stalled until 1250, the next is 1250 rather than a burst of missed events.
    timers_.at(when, [this, when] {
        const TimePoint now = SteadyClock::now();
        // An unreachable device skips this event, but the schedule keeps running.
        if (deviceReachable())
            emitEvent(events_.next(std::chrono::system_clock::now()), now);
        // A running schedule, so the rate does not drift with the loop's latency.
        scheduleEvents(std::max(when + *eventsEvery_, now));
    });
}

void Emulator::emitEvent(std::string lines, TimePoint now)
{
    // Events get the same line noise as answers.
    faults_.corrupt(lines);
    trace_.note("event " + TraceLog::Printable(lines));
    // With eventsAnywhere an event may land inside pending output at a randomly chosen point;
    // otherwise it follows whatever is already queued.
    if (eventsAnywhere_)
        output_.splice(std::move(lines), now, spliceRandom_);
    else
        output_.push(now, std::move(lines), false);
}

void Emulator::dropLine(TimePoint now)
{
    // The drop flag is set first, so deviceReachable turns false at once for pending later replies
    // and events.
    faults_.drop();
    trace_.note("line dropped");
    if (modem_)
        modem_->loseCarrier();
    else
        output_.push(now + replyDelay_, "\r\nNO CARRIER\r\n", false);
}

void Emulator::applyControl(const std::string& line, TimePoint now)
{
    trace_.note("control " + TraceLog::Printable(line));
    std::string_view rest(line);
    const std::string verb = TakeWord(rest);
    // The argument is everything after the verb with its leading blanks removed, and it may hold
    // blanks of its own.
    const std::string argument(rest);
    if (verb == "drop") {
        dropLine(now);
    } else if (verb == "revive") {
        faults_.revive();
    } else if (verb == "event" && !argument.empty()) {
        // "event PAYLOAD [SIGNAL]": a last word starting with "-" is the signal; the payload may hold blanks.
        std::string payload = argument;
        std::string signal;
        // Example: "event 12 34 -5" gives the payload "12 34" and the signal "-5"; "event 12 34"
        // keeps the whole argument as the payload.
        if (const auto blank = argument.rfind(' ');
            blank != std::string::npos && argument[blank + 1] == '-') {
            payload = argument.substr(0, blank);
            signal = argument.substr(blank + 1);
        }
        if (deviceReachable())
            emitEvent(EventSource::EventLines(payload, signal), now);
        else
            trace_.note("event not sent: the device has no line");
    } else if (verb == "reject" && !argument.empty()) {
        faults_.reject(argument);
    } else if (verb == "unreject" && !argument.empty()) {
        faults_.stopRejecting(argument);
    } else if (verb == "garble" && !argument.empty()) {
        std::string_view rest(argument);
        const std::string prefix = TakeWord(rest);
        // "garble PREFIX [TIMES]": without a usable count the garble applies to every matching
        // value.
        faults_.garbleValue(prefix, Count(TakeWord(rest)));
    } else if (verb == "garble-echo" && !argument.empty()) {
        std::string_view rest(argument);
        const std::string prefix = TakeWord(rest);
        faults_.garbleEcho(prefix, Count(TakeWord(rest)));
    } else if (verb == "noanswer" && !argument.empty()) {
        faults_.ignore(argument);
    } else if (verb == "answer" && !argument.empty()) {
        faults_.stopIgnoring(argument);
    } else if (verb == "set" && !argument.empty()) {
        std::string_view valueText(argument);
        // The value is the rest of the argument and may contain blanks.
        const std::string name = TakeWord(valueText);
        if (device_->set(name, std::string(valueText)))
            updateState();
        else
            std::fprintf(stderr, "devsim: the device refuses \"%s\"\n", line.c_str());
    } else if (verb == "delay" && !argument.empty()) {
        unsigned milliseconds = 0;
        const auto [end, error] =
            std::from_chars(argument.data(), argument.data() + argument.size(), milliseconds);
        // The whole argument must be digits; "20ms" is refused and the current delay stays.
        if (error == std::errc() && end == argument.data() + argument.size())
            replyDelay_ = Milliseconds(milliseconds);
        else
            std::fprintf(stderr, "devsim: bad delay in \"%s\"\n", line.c_str());
    } else if (verb == "drop-after" && !argument.empty()) {
        std::uint64_t answers = 0;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), answers);
        if (error == std::errc() && end == argument.data() + argument.size())
            faults_.dropAfter(answers);
        else
            std::fprintf(stderr, "devsim: bad count in \"%s\"\n", line.c_str());
    } else if (device_->control(verb, argument)) {
        updateState();
    } else {
        std::fprintf(stderr, "devsim: unknown control command \"%s\"\n", line.c_str());
    }
}

void Emulator::flushOutput(TimePoint now)
{
    // Chunks whose time has come move to the released part and are traced when released, not when
    // written to the port.
    for (const std::string& chunk : output_.release(now))
        trace_.sent(chunk);
    // With no slave open, everything queued, released or not, is thrown away.
    if (!portOpen_) {
        output_.clear();
        return;
    }
    // The pacer caps how many bytes may go now; without pacing the cap presumably covers all
    // released bytes.
    std::size_t allowed = pacer_.allowance(now, output_.releasedSize());
    lineFull_ = false;
    while (allowed > 0 && !lineFull_) {
        const std::string_view next = output_.nextReleased().substr(0, allowed);
        const std::size_t written = pty_.write(next);
        output_.consume(written);
        allowed -= written;
        // A short write means the pty buffer is full, so the loop stops and the next wait watches
        // for POLLOUT.
        lineFull_ = written < next.size();
        pacer_.sent(written, output_.releasedSize() == 0);
    }
}

void Emulator::waitForWork(const sigset_t& waitMask)
{
    const TimePoint now = SteadyClock::now();
    // The wake time is the earliest of the next timer, the next output release, a pacer slot and
    // the closed-port poll; with none of these the wait has no timeout.
    std::optional<TimePoint> wake = timers_.next();
    const auto earliest = [&wake](std::optional<TimePoint> candidate) {
        if (candidate && (!wake || *candidate < *wake))
            wake = candidate;
    };
    earliest(output_.nextRelease());
    // A pacer slot matters only when released bytes are waiting and the line is not full; a full
    // line waits on POLLOUT instead.
    if (output_.releasedSize() > 0 && !lineFull_)
        earliest(pacer_.nextSlot());
    if (!portOpen_)
        earliest(now + kClosedPortPoll);

    std::vector<pollfd> watched;
    if (portOpen_)
        watched.push_back({pty_.fd(), static_cast<short>(POLLIN | (lineFull_ ? POLLOUT : 0)), 0});
    if (control_)
        watched.push_back({control_->fd(), POLLIN, 0});

    timespec timeout{};
    if (wake) {
        // A time already past gives a zero timeout. Example: a wake 1.5 s ahead becomes tv_sec 1
        // and tv_nsec 500000000.
        const auto wait = std::max(Duration::zero(), *wake - now);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        timeout.tv_sec = seconds.count();
        timeout.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count();
    }
    ::ppoll(watched.data(), watched.size(), wake ? &timeout : nullptr, &waitMask);
    // Writable again: the next flush may write at once.
    if (lineFull_ && !watched.empty() && (watched.front().revents & POLLOUT) != 0)
        lineFull_ = false;
}

void Emulator::updateState()
{
    // A failed rewrite is reported and serving goes on, while a failure in the constructor stops
    // start-up.
    if (!stateFile_.update(device_->state()))
        std::perror("devsim: state file");
}

} // namespace devsim
