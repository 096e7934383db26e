/*
 * TModem runs the serial link to the device on a thread of its own. Execute opens the port, then
 * runs the device's current job again and again. It wakes every 250 ms, on a new job code or on a
 * stop, and it rests while another thread borrows the port (Suspend, Resume, WaitSuspended). Every
 * read goes through ReadWith: it adds port bytes, with event lines filtered out, to inbox_, and
 * ends on a rule-specific end, a timeout or a stop flag. SendCommand writes a command, strips the
 * device echo, retries, and rejects answers that break the AnswerRule. When a phone number is set,
 * DialModem sets up the modem and places a data call, and HangUp ends that call as the thread
 * exits.
 */
#include "link/xModem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/Codec.h"
#include "link/PhoneNumber.h"
#include "serial/PortList.h"
#include "serial/PortOpenAdvice.h"
#include "serial/UserErrorText.h"
#include "serial/XComDrv.h"

namespace nvx {

namespace {

// Pause between reads for ordinary reads and Collect; ReadUntilFast uses the 10 ms value, and the
// job loop rechecks its job code at 250 ms.
constexpr std::uint32_t kPollMs = 50;
constexpr std::uint32_t kFastPollMs = 10;
constexpr std::uint32_t kJobLoopMs = 250;

// Only a to z are changed; every other byte stays as it is, so the callers' matching ignores case
// for Latin letters only.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the text holds `wanted` as a whole line (blanks around it aside): "ERR", the device's
// answer to a command it rejects, or the modem's "NO CARRIER" when the line dropped.
bool HasLine(const std::string& text, const std::string& wanted)
{
    std::size_t start = 0;
    // Only lines ended by CR or LF are tested: in "OK\r\nERR" the trailing "ERR" has no line end
    // and does not count, while "  ERR \r" does. A blank line trims to empty.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        std::string line = text.substr(start, i - start);
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t") + 1);
        if (line == wanted)
            return true;
        start = i + 1;
    }
    return false;
}

// A plain sleep that no stop flag can shorten, unlike Pause.
void PlainSleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TModem::TModem(LinkOptions options, TLinkClient* device, TOutArray* queue, LinkWindows windows, Clock& clock)
    : options_(std::move(options)), device_(device), queue_(queue), windows_(windows), clock_(clock),
      port_(std::make_unique<TXComm>())
{
    // An empty phone number after filtering means a direct line with two stop bits; a modem line
    // uses one.
    options_.phone = FilterPhoneNumber(options_.phone);
    port_->Buffers().SetInputTimeout(6000);
    port_->Buffers().SetOutputTimeout(6000);
    port_->SetBaudRate(br19200);
    port_->DataControl().SetStopBits(options_.phone.empty() ? sb2 : sb1);
}

TModem::~TModem()
{
    Terminate();
    WaitFor();
}

void TModem::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

void TModem::Terminate()
{
    // stopRequested_ is set only here, so Execute can tell a requested stop from a link that ended
    // by itself. Clearing the suspend request lets a resting thread leave its rest.
    stopRequested_ = true;
    {
        // Under the lock, so a link thread about to rest cannot miss the end of its rest.
        std::lock_guard lock(wakeMutex_);
        suspendRequested_ = false;
    }
    StopSelf();
}

void TModem::Suspend()
{
    {
        std::lock_guard lock(wakeMutex_);
        // Only a request: the link thread rests once its current job returns and it next reaches
        // the wait in Execute. WaitSuspended tells when that has happened.
        suspendRequested_ = true;
    }
    wake_.notify_all();
}

void TModem::Resume()
{
    {
        std::lock_guard lock(wakeMutex_);
        suspendRequested_ = false;
    }
    wake_.notify_all();
}

bool TModem::WaitSuspended(std::uint32_t timeoutMs)
{
    std::unique_lock lock(wakeMutex_);
    // Also true when the thread was never started or has finished, so a caller does not wait for a
    // rest that cannot come.
    return wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return resting_.load() || !thread_.joinable() || finished_.load(); });
}

void TModem::StopSelf()
{
    // Unlike Terminate, this leaves stopRequested_ unset, so the end of Execute still asks the
    // main window to disconnect.
    terminated_ = true;
    wake_.notify_all();
}

void TModem::WaitFor()
{
    if (thread_.joinable())
        thread_.join();
}

void TModem::SetJob(std::uint8_t code)
{
    // A new job clears the device's abort flag and any earlier cancellation, and the changed job_
    // ends the job loop's wait at once.
    if (device_)
        device_->abortState = false;
    waitsCancelled_ = false;
    job_ = code;
    wake_.notify_all();
}

void TModem::CancelWaits()
{
    // Stays set until the next SetJob.
    waitsCancelled_ = true;
    wake_.notify_all();
}

void TModem::SetEventSink(std::function<void(const std::string&)> sink)
{
    eventSink_ = std::move(sink);
}

void TModem::Log(const std::string& text, bool visible, bool timeStamp)
{
    if (queue_)
        queue_->PostLog(text, visible, timeStamp);
}

void TModem::Status(const std::string& text)
{
    if (queue_ && windows_.splash)
        queue_->PostText({windows_.splash, "Panel2"}, text);
}

void TModem::Execute()
{
    Log(" # Поток начал работу");
    job_ = 1;
    // A failed open calls StopSelf, which ends this loop.
    while (!port_->IsOpen() && !terminated_)
        OpenPort();
    while (!terminated_) {
        try {
            if (device_)
                device_->RunJob(job_);
        } catch (const std::exception& e) {
            Log(std::string(" # Ошибка в работе: ") + UserErrorText(e));
            terminated_ = true;
            break;
        }
        // The loop looks at the job code every 250 ms; a new job or a stop wakes it at once.
        std::unique_lock lock(wakeMutex_);
        // Taken under the lock, so a job change after this point ends the wait through the job_ !=
        // seen test.
        std::uint8_t seen = job_;
        wake_.wait_for(lock, std::chrono::milliseconds(kJobLoopMs),
                       [&] { return terminated_.load() || job_ != seen || suspendRequested_.load(); });
        if (suspendRequested_) {
            // A line failure seen by the thread that borrowed the port sets `terminated_`; the
            // rest still lasts until Terminate, which is the only way out of it.
            resting_ = true;
            wake_.notify_all();
            wake_.wait(lock, [this] { return !suspendRequested_.load(); });
            resting_ = false;
        }
    }
    if (dataCallUp_)
        HangUp();
    ClosePort();
    Log(" # Поток завершил работу");
    // A link that ends by itself after its connection was made asks the window to run its
    // disconnect command. Reading the button's state instead could see it disabled by a job's
    // command lock whose release is still in the queue, and leave a dead link looking alive.
    if (queue_ && windows_.mainForm && !stopRequested_ && device_ && device_->connectionEstablished)
        queue_->PostText({windows_.mainForm, "tbtnDisconnect"}, "Click");
    // Set last, after the port has been closed.
    finished_ = true;
}

bool TModem::OpenPort()
{
    // Cleared first, so that it only ever describes this attempt.
    openFault_.reset();
    ClosePort();
    Status("Открываем COM порт: " + options_.portName);
    try {
        port_->SetBaudRate(br19200);
        port_->SetBaudValue(19200);
        port_->DataControl().SetParity(paNone);
        port_->SetDeviceName(options_.portName);
        port_->SetFlowControl(fcNone);
        port_->Open();
        Log(" # Успешно открыли COM порт: " + options_.portName);
        Status("Успешно открыли COM порт: " + options_.portName);
        return true;
    } catch (const std::exception& e) {
        // The fault kind comes from EPortOpenError; any other exception counts as
        // PortOpenFault::Other.
        const auto* refusal = dynamic_cast<const EPortOpenError*>(&e);
        openFault_ = refusal ? refusal->Fault() : PortOpenFault::Other;
        const PortOpenAdvice advice = AdviseOnOpenFailure(e, options_.portName, FindSerialPorts());
        std::string remedy = advice.remedy;
        // Line breaks become spaces so the log entry stays on one line.
        std::replace(remedy.begin(), remedy.end(), '\n', ' ');
        Log(" # !!! Ошибка открытия COM порта: " + advice.reason + " " + remedy);
        Status(PortOpenStatus(options_.portName));
        if (queue_ && windows_.splash) {
            // Nothing is left to wait for: the progress window goes and the reason stays in front of the
            // user.
            queue_->PostText({windows_.splash, "CancelBtn"}, "Click");
            queue_->PostNotice(PortOpenMessage(options_.portName, advice));
        }
        StopSelf();
        return false;
    }
}

void TModem::ClosePort()
{
    if (!port_->IsOpen())
        return;
    try {
        port_->Close();
        Log(" # Успешно закрыли COM порт: " + options_.portName);
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка закрытия COM порта: ") + UserErrorText(e));
    }
}

void TModem::WriteRaw(const std::string& text)
{
    // Text is converted to CP1251 before it is sent, and the time of the write is recorded.
    port_->SendString(ToCp1251(text));
    lastWriteTime_ = clock_.nowMs();
}

std::uint32_t TModem::Remaining(std::uint32_t start, std::uint32_t timeoutMs) const
{
    std::uint32_t elapsed = ElapsedSince(start);
    // At least 1 ms, one more than what is left: with a 1000 ms timeout, 400 ms elapsed gives 601
    // and 1200 ms elapsed gives 1.
    return elapsed >= timeoutMs ? 1 : timeoutMs - elapsed + 1;
}

void TModem::FillInbox()
{
    std::string raw;
    if (port_->IsOpen()) {
        std::string chunk;
        // Reads until the input queue is empty. eventFilter_ takes out event lines and only the
        // rest joins inbox_; each event is logged and handed to the sink as payload, CR LF,
        // signal.
        while (port_->InQueueCount() > 0 && port_->ReceiveString(chunk))
            raw += chunk;
    }
    std::vector<EventLine> events;
    inbox_ += eventFilter_.Feed(FromCp1251(raw), clock_.nowMs(), events);
    for (const EventLine& e : events) {
        Log("GET:[" + e.payload + "], INT:[" + e.signal + "]");
        if (eventSink_)
            eventSink_(e.payload + "\r\n" + e.signal);
    }
}

bool TModem::WaitForInput(std::uint32_t timeoutMs)
{
    if (!port_->IsOpen()) {
        // A closed port sleeps at most 50 ms and reports no data.
        PlainSleep(std::min(timeoutMs, kPollMs));
        return false;
    }
    return port_->WaitReadable(timeoutMs);
}

bool TModem::ReadWith(std::string& text, std::uint32_t timeoutMs, const ReadRule& rule)
{
    text.clear();
    try {
        const std::uint32_t start = NowMilliseconds();
        for (;;) {
            // Always stops on terminated_ alone, UnlessHangingUp stops on Stopping() or a
            // cancelled job, and Never leaves only the end rule and the timeout.
            if (rule.stops == StopRule::Always ? terminated_.load()
                                               : rule.stops == StopRule::UnlessHangingUp && (Stopping() || JobCancelled()))
                return false;
            FillInbox();
            if (rule.byteWise) {
                // One byte at a time, so that what follows the end stays for the next reader.
                while (!inbox_.empty()) {
                    text += inbox_.front();
                    inbox_.erase(0, 1);
                    if (rule.done(text))
                        return true;
                }
            } else {
                // Without byteWise the whole inbox is taken, so text that follows the end is
                // consumed too.
                text += inbox_;
                inbox_.clear();
                if (rule.done(text))
                    return true;
            }
            // Checked after the first fill, so even a zero timeout reads once.
            if (ElapsedSince(start) > timeoutMs)
                return false;
            const std::uint32_t pause = std::min(rule.pollMs, Remaining(start, timeoutMs));
            if (rule.wakeOnData)
                WaitForInput(pause);
            else
                Pause(pause);
        }
    } catch (const std::exception& e) {
        // A port read error stops the whole link, not just this read.
        Log(std::string(" # !!! Ошибка при чтении данных из COM порта: ") + UserErrorText(e));
        StopSelf();
        return false;
    }
}

bool TModem::ReadUntil(std::string& text, std::uint32_t timeoutMs, const std::string& terminator)
{
    // The terminator is upper-cased and so is the text, so matching ignores case; an empty
    // terminator means CR.
    const std::string wanted = Upper(terminator.empty() ? std::string("\r") : terminator);
    // A rejected command is answered "ERR" instead of "OK", and a dropped line brings "NO CARRIER":
    // end the wait on those too.
    const bool endsOnReject = wanted.rfind("OK", 0) == 0;
    ReadRule rule;
    rule.done = [&](const std::string& got) {
        return Contains(Upper(got), wanted) ||
               (endsOnReject && (HasLine(got, "ERR") || HasLine(got, "NO CARRIER")));
    };
    // A line end alone is no real end of an answer: an echo line would end the wait before the
    // value behind it arrived, so such reads gather a whole poll interval as they always did.
    rule.wakeOnData = wanted != "\r";
    return ReadWith(text, timeoutMs, rule);
}

bool TModem::ReadUntilAny(std::string& text, const std::vector<std::string>& terminators,
                          std::uint32_t timeoutMs)
{
    // Byte-wise, so text after the first match stays queued; the match is case-sensitive, and only
    // terminated_ stops it early.
    ReadRule rule;
    rule.byteWise = true;
    rule.stops = StopRule::Always;
    rule.done = [&](const std::string& got) {
        for (const std::string& t : terminators)
            if (Contains(got, t))
                return true;
        return false;
    };
    return ReadWith(text, timeoutMs, rule);
}

bool TModem::ReadAny(std::string& text, std::uint32_t timeoutMs)
{
    ReadRule rule;
    // Ends on the first fill that brings any text at all.
    rule.done = [](const std::string& got) { return !got.empty(); };
    return ReadWith(text, timeoutMs, rule);
}

bool TModem::ReadUntilFast(std::string& text, std::uint32_t timeoutMs, const std::string& terminator)
{
    const std::string wanted = Upper(terminator.empty() ? std::string("\r") : terminator);
    ReadRule rule;
    rule.byteWise = true;
    rule.pollMs = kFastPollMs;
    // No stop flag ends this read; only its terminator or its timeout does.
    rule.stops = StopRule::Never;
    rule.done = [&](const std::string& got) { return Contains(Upper(got), wanted); };
    return ReadWith(text, timeoutMs, rule);
}

void TModem::Pause(std::uint32_t ms)
{
    std::unique_lock lock(wakeMutex_);
    // Ends early once Stopping() holds, checked when woken or at the timeout.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Stopping(); });
}

void TModem::Collect(std::uint32_t durationMs, std::string& text)
{
    text.clear();
    const std::uint32_t start = NowMilliseconds();
    // No terminator: text is gathered for the whole duration unless the link is stopping.
    while (!Stopping() && ElapsedSince(start) <= durationMs) {
        FillInbox();
        text += inbox_;
        inbox_.clear();
        WaitForInput(std::min(kPollMs, Remaining(start, durationMs)));
    }
}

void TModem::CollectAndLog(std::uint32_t durationMs)
{
    std::string text;
    try {
        Collect(durationMs, text);
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка при чтении данных из COM порта: ") + UserErrorText(e));
        StopSelf();
    }
    // Whatever was gathered is logged, even after a read error.
    Log(text, true, false);
}

void TModem::DrainInput()
{
    if (!port_->IsOpen())
        return;
    FillInbox();
    std::string drained;
    drained.swap(inbox_);
    if (!drained.empty()) {
        int code = kOk;
        // Stale text is dropped so the next answer cannot match it, but it is still watched for a
        // dropped line.
        CheckReply(false, drained, code, ReplyKind::LineWatch);
    }
}

bool TModem::SendCommand(const std::string& command, std::string& answer, bool log, bool raw,
                         bool requireTerminator, const std::string& terminator, std::uint32_t timeoutMs,
                         int attempts, const AnswerRule& rule)
{
    answer.clear();
    // With a closed port the send counts as failed, and the answer is empty.
    if (!port_->IsOpen())
        return true;
    if (log && attempts == 1)
        Log("-> com: " + command);
    bool failed = true;
    try {
        for (int n = 1; n <= attempts && !Stopping() && !JobCancelled(); ++n) {
            DrainInput();
            failed = true;
            if (Stopping() || JobCancelled())
                break;
            answer.clear();
            if (attempts > 1 && log) {
                Log(" # Попытка № " + std::to_string(n));
                Log("-> com: " + command);
            }
            // A raw command goes out as it is; otherwise CR is appended.
            WriteRaw(raw ? command : command + "\r");
            bool found = ReadUntil(answer, timeoutMs, terminator);
            const bool echoed = EchoMatches(answer, command);
            // With the default CR end the first line read may be only the echo. The text after the
            // echo line goes back into inbox_ so the second read starts with it: for "V?\r12\r"
            // that is "12\r", and the read returns at once. AT and AT+GMR are left out.
            if (terminator.empty() && found && Contains(answer, command) && command != "AT" &&
                command != "AT+GMR") {
                // The first line was the device's echo: the answer is the line after it.
                std::size_t lineEnd = answer.find('\r', answer.find(command));
                std::string afterEcho = lineEnd == std::string::npos ? std::string() : answer.substr(lineEnd + 1);
                inbox_.insert(0, afterEcho);
                found = ReadUntil(answer, timeoutMs, terminator);
            }
            if (log && found)
                Log("<- com:  " + answer);
            // Everything up to and including the first copy of the command is cut away.
            std::size_t echo = answer.find(command);
            if (echo != std::string::npos)
                answer = answer.substr(echo + command.size());
            // A line that dropped while the device stayed silent shows only in this attempt's text;
            // unwatched, the next attempts would wait their whole time on a dead line.
            if (HasLine(answer, "NO CARRIER")) {
                int code = kOk;
                CheckReply(false, answer, code, ReplyKind::LineWatch);
                return true;
            }
            if (rule.active() && (found || !answer.empty()) &&
                ((rule.echo && !echoed) || (rule.accepts && !rule.accepts(answer)))) {
                if (log)
                    Log(" # Искажённый ответ на " + command);
                // A broken answer is counted and retried like silence; the last attempt's failure
                // stands.
                ++garbledAnswers_;
                answer.clear();
                failed = true;
                continue;
            }
            if (found)
                return false;
            // When the end was not found, the attempt still succeeds if some text came and no end
            // was required: with one attempt, "12" and requireTerminator false, this returns
            // false, which means success.
            failed = answer.empty() || requireTerminator;
        }
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка при отправке команды COM порту: ") + UserErrorText(e));
        StopSelf();
        return true;
    }
    return failed;
}

void TModem::SendNoWait(const std::string& command)
{
    // No answer is read; what comes back is left for the next reader or the next drain.
    Log("-> com: " + command);
    DrainInput();
    WriteRaw(command + "\r");
}

bool TModem::CheckReply(bool noAnswer, const std::string& text, int& code, ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::Modem:
        if (noAnswer) {
            Log("ОШИБКА! Com - порт не ответил!");
            code = kFailed;
        } else if (Contains(text, "ERROR") || Contains(text, "NO CARRIER") || !Contains(text, "OK")) {
            code = kFailed;
        } else {
            code = kOk;
        }
        break;
    case ReplyKind::Dial:
        if (noAnswer) {
            Log("ОШИБКА! Com - порт не ответил!");
            // Silence from the modem while dialling stops the link.
            StopSelf();
            code = kFailed;
        } else if (Contains(text, "CONNECT") && !Contains(text, "ERROR") && !Contains(text, "NO CARRIER")) {
            code = kOk;
        } else {
            Log("ОШИБКА! Не могу установить цифровое соединение!");
            code = kFailed;
        }
        break;
    case ReplyKind::LineWatch:
        if (Contains(text, "NO CARRIER") || Contains(text, "DISCONNECT") || Contains(text, "BUSY")) {
            Log("ОШИБКА! Цифровое соединение разорвано!");
            StopSelf();
            code = kFailed;
        } else if (Contains(text, "ERROR")) {
            // ERROR stops the link only during a data call; otherwise the caller gets
            // kErrorReported and the link goes on.
            if (dataCallUp_)
                StopSelf();
            code = kErrorReported;
        } else {
            code = kOk;
        }
        break;
    }
    return code == kOk;
}

bool TModem::DialModem(int bearer)
{
    // No phone number: a direct line, with nothing to dial, counts as success.
    if (options_.phone.empty())
        return true;
    try {
        port_->ClrRTS();
    } catch (const std::exception&) {
        // Lines without modem control (adapters, pseudo-terminals) refuse RTS; the modem still works.
    }
    Log("ClrRTS");
    // After RTS is dropped, 500 ms of modem output is logged; rtsPower raises RTS again.
    CollectAndLog(500);
    if (options_.rtsPower) {
        try {
            port_->SetRTS();
        } catch (const std::exception&) {
        }
        Log("SetRTS");
    }
    std::string text;
    // Waits up to 7.5 s for the SIM ready text; only the log sees the result.
    ReadUntil(text, 7500, "+CPIN: READY");
    Log(text, true, false);

    int code = kOk;
    if (!Stopping()) {
        Status("Инициализация модема: AT");
        std::string answer;
        SendCommand("AT", answer, true, false, false, "", 1000, 1);
        // The answer may come in several lines; read on until the modem has said OK or ERROR.
        const std::uint32_t start = NowMilliseconds();
        while (!Contains(answer, "OK") && !Contains(answer, "ERROR") && !Stopping() &&
               ElapsedSince(start) <= 6000) {
            std::string more;
            // What is left of the 6 s; std::min keeps the subtraction from wrapping when the time
            // is already spent.
            if (!ReadUntil(more, 6000 - std::min<std::uint32_t>(6000, ElapsedSince(start)), ""))
                break;
            answer += more;
        }
        CheckReply(answer.empty(), answer, code, ReplyKind::Modem);
        if (code == kFailed) {
            Status("ОШИБКА инициализации модема: AT");
            StopSelf();
        }
    }
    if (!Stopping()) {
        Status("Инициализация модема: ATZ");
        std::string answer;
        SendCommand("ATZ", answer, true, false, false, "", 1000, 1);
    }
    bool bearerUnanswered = false;
    if (!Stopping()) {
        // Bearer 1 selects 71, and any other value selects 7.
        const std::string value = bearer == 1 ? "71" : "7";
        Status("Инициализация модема: AT+CBST=" + value + ",0,1");
        std::string answer;
        bool failed = SendCommand("AT+CBST=" + value + ",0,1", answer, true, false, false, "", 1000, 1);
        // Only complete silence to the bearer command leads to the registration wait below.
        bearerUnanswered = failed && answer.empty();
    }
    if (bearerUnanswered) {
        bool registered = false;
        while (!registered && !Stopping()) {
            std::string answer;
            // Registered when the send found "+CREG: 0,1" or the answer holds one of the spaced or
            // roaming forms; each round also logs 2 s of output.
            registered = !SendCommand("AT+CREG?", answer, true, false, true, "+CREG: 0,1", 500, 5);
            for (const char* home : {"+CREG: 0, 1", "+CREG: 0, 5", "+CREG: 0,5", "+CREG:0, 5", "+CREG:0,5"})
                registered = registered || Contains(answer, home);
            CollectAndLog(500);
            CollectAndLog(1500);
        }
    }
    if (!Stopping()) {
        // toneDial selects ATD, and any other setting selects ATDP.
        const std::string prefix = options_.toneDial ? "ATD " : "ATDP ";
        Status("Набор номера: " + options_.phone);
        std::string answer;
        SendCommand(prefix + options_.phone, answer, true, false, false, "CONNECT", 40000, 1);
        CheckReply(answer.empty(), answer, code, ReplyKind::Dial);
        if (code == kFailed) {
            Status("Не могу дозвониться до: " + options_.phone);
            StopSelf();
        }
    }
    if (!Stopping()) {
        Log(" # Цифровое соединение успешно установленно");
        Status("Цифровое соединение успешно установленно");
        // Marks the call as up, so that HangUp runs at thread exit and a reported ERROR stops the
        // link.
        dataCallUp_ = true;
    }
    try {
        DrainInput();
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка при чтении данных из COM порта: ") + UserErrorText(e));
        StopSelf();
    }
    // True only with the call up and the link not stopping; every other outcome ends in StopSelf.
    if (dataCallUp_ && !Stopping())
        return true;
    StopSelf();
    return false;
}

void TModem::HangUp()
{
    PlainSleep(1000);
    hangingUp_ = true;
    try {
        // Three '+' written 100 ms apart after a one-second quiet period form the escape sequence.
        for (int i = 0; i < 3; ++i) {
            WriteRaw("+");
            PlainSleep(100);
        }
        // A modem takes the escape only after a quiet guard time and then says OK; a command
        // sent earlier would reach the device as data and leave the call up.
        std::string answer;
        ReadUntil(answer, 1500, "OK");
        // The modem is then told to hang up and reset, with 6 s for each OK.
        SendCommand("ATH", answer, true, false, false, "OK", 6000, 1);
        SendCommand("ATZ", answer, true, false, false, "OK", 6000, 1);
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка при отправке команды COM порту: ") + UserErrorText(e));
    }
    // Cleared even when the commands failed, so Execute never hangs up twice.
    dataCallUp_ = false;
    try {
        port_->ClrRTS();
    } catch (const std::exception&) {
    }
    Log("ClrRTS");
    CollectAndLog(500);
    hangingUp_ = false;
}

}  // namespace nvx
