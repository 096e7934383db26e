/*
 * Implements the device object's exchange helpers, the control marks, the list of failed commands
 * and the locking of the window's commands. Reads and writes go through SendChecked, which wraps
 * the link's SendCommand (true means failure); on a line that has garbled an answer during a page
 * operation, it repeats a query until two answers agree. The reply is then judged by the link's
 * CheckReply with the line watch. Failed commands collect in a mutex-guarded list that the page
 * dispatch reports. Every change to the window is posted through the queue, never made directly.
 */
#include "device/DevVeltra.h"

#include <cstdio>
#include <string_view>

#include "device/Protocol.h"
#include "link/xModem.h"

namespace nvx {

namespace {

// The three mark colours, passed by name to the queue's PostColor.
constexpr const char* kPendingColour = "clWindowText";
constexpr const char* kConfirmedColour = "clBlue";
constexpr const char* kFailedColour = "clRed";

}  // namespace

TDevVeltra::TDevVeltra(TOutArray& queue, Clock& clock) : queue_(queue), clock_(clock)
{
    // The converter timer starts at construction, on the same clock that PostponeKeepAlive reads.
    converterTime_ = clock_.nowMs();
}

void TDevVeltra::SetWindows(FormModel* mainForm, FormModel* splash)
{
    mainForm_ = mainForm;
    splash_ = splash;
}

void TDevVeltra::RegisterJob(std::uint8_t code, std::function<void()> operation, bool resetsCode)
{
    // Registering a code again replaces the earlier job; the flag tells RunJob whether to reset
    // the link's job code once the job returns.
    jobs_[code] = {std::move(operation), resetsCode};
}

bool TDevVeltra::LinkStopping() const
{
    // The atomic pointer is loaded once, so the null test and the call see the same link; a
    // missing link counts as stopping, so helpers that test this first never use it.
    TModem* link = link_;
    return link == nullptr || link->Stopping();
}

void TDevVeltra::SetMasterKeyText(const std::string& text)
{
    // The mutex serialises this write with any reader of masterKeyText_ on another thread.
    std::lock_guard lock(masterKeyMutex_);
    masterKeyText_ = text;
}

void TDevVeltra::Log(const std::string& text)
{
    queue_.PostLog(text);
}

void TDevVeltra::MarkPending(const ControlRef& control)
{
    // Controls without a form are skipped, so a helper can be handed an empty ControlRef when
    // nothing is to be marked.
    if (control.form)
        queue_.PostColor(control, kPendingColour);
}

void TDevVeltra::MarkConfirmed(const ControlRef& control)
{
    if (control.form)
        queue_.PostColor(control, kConfirmedColour);
}

void TDevVeltra::MarkFailed(const ControlRef& control)
{
    if (control.form)
        queue_.PostColor(control, kFailedColour);
}

void TDevVeltra::NoteFailed(const std::string& command)
{
    // Only consecutive repeats merge: A, A, B is stored as A, B, but A, B, A keeps all three
    // entries.
    std::lock_guard lock(failedMutex_);
    // A command tried again by its page is named once.
    if (failed_.empty() || failed_.back() != command)
        failed_.push_back(command);
}

std::size_t TDevVeltra::FailedCount() const
{
    std::lock_guard lock(failedMutex_);
    return failed_.size();
}

std::vector<std::string> TDevVeltra::FailedSince(std::size_t from) const
{
    std::lock_guard lock(failedMutex_);
    // An index at or past the end, such as a count taken before BeginOperation cleared the list,
    // gives an empty list.
    return from < failed_.size()
               ? std::vector<std::string>(failed_.begin() + static_cast<std::ptrdiff_t>(from), failed_.end())
               : std::vector<std::string>{};
}

bool TDevVeltra::LineGarbled() const
{
    const TModem* link = link_;
    // Any non-zero count from the link means the line garbled at least one answer.
    return link && link->GarbledAnswers() > 0;
}

// Returns true on failure, like SendCommand. A successful answer is confirmed only for a query
// during a page operation on a garbled line; otherwise the first answer stands. Confirmation keeps
// sending until one answer's payload equals the previous one, with at most `attempts` extra
// rounds.
bool TDevVeltra::SendChecked(const std::string& command, std::string& answer, bool log, bool requireTerminator,
                             const std::string& terminator, std::uint32_t timeoutMs, int attempts,
                             const ValueForm& form)
{
    TModem& link = *link_;
    const AnswerRule rule = DeviceAnswer(form);
    if (link.SendCommand(command, answer, log, false, requireTerminator, terminator, timeoutMs, attempts, rule))
        return true;
    // Writes are never sent twice, and an empty answer or a refusal carries no value to mistake.
    // A query names no value, or asks with "=?".
    const bool query = command.find('=') == std::string::npos || command.ends_with("=?");
    if (!inPageOperation_ || !query || !LineGarbled())
        return false;
    std::string value = Payload(answer);
    // With attempts 3: payloads A, B, B are accepted in the second round with B; A, B, C, D never
    // repeat, so the mismatch is logged and failure is returned.
    for (int round = 0; round < attempts; ++round) {
        if (value.empty() || value == "ERR")
            return false;
        std::string again;
        // A repeat that fails outright fails the whole exchange, and answer holds that failed
        // reply.
        if (link.SendCommand(command, again, log, false, requireTerminator, terminator, timeoutMs, attempts, rule)) {
            answer = again;
            return true;
        }
        // Two equal payloads in a row confirm the value, and answer already holds it.
        if (Payload(again) == value)
            return false;
        answer = again;
        value = Payload(again);
    }
    if (log)
        Log(" # Ответы на " + command + " не совпадают");
    // True here reports failure, with answer holding the last differing reply.
    return true;
}

bool TDevVeltra::Exchange(const std::string& command, std::string& value, bool log,
                          const std::string& terminator, std::uint32_t timeoutMs, int attempts,
                          const ValueForm& form)
{
    // Cleared first, so a failed call never leaves an earlier value behind.
    value.clear();
    if (LinkStopping())
        return false;
    TModem& link = *link_;
    std::string answer;
    int code = TModem::kOk;
    if (SendChecked(command, answer, log, true, terminator, timeoutMs, attempts, form)) {
        // The failed reply still passes through the line watch, but its verdict is ignored.
        link.CheckReply(false, answer, code, ReplyKind::LineWatch);
        NoteFailed(command);
        return false;
    }
    if (link.CheckReply(false, answer, code, ReplyKind::LineWatch)) {
        value = Payload(answer);
        return true;
    }
    // Only a delivered answer that CheckReply rejects sets abortState, which RunAllPages reads to
    // stop the run; send failures leave it alone.
    abortState = true;
    return false;
}

bool TDevVeltra::QueryNoError(const std::string& command, std::string& value)
{
    // Exchange's result is not used: the call returns true unless the value contains ERR,
    // including when Exchange left the value empty.
    Exchange(command, value, false, "", 30000, 3);
    return value.find("ERR") == std::string::npos;
}

bool TDevVeltra::QueryOK(const std::string& command, std::string& value)
{
    // No logging, a 30 s timeout, 3 attempts, and the answer must end with OK.
    return Exchange(command, value, false, "OK", 30000, 3);
}

// Like Exchange, but it logs, uses a 6 s timeout, drives the control's marks, and never sets
// abortState.
bool TDevVeltra::ExchangeMarked(const std::string& command, const ControlRef& marked, std::string& value,
                                const ValueForm& form)
{
    value.clear();
    MarkPending(marked);
    if (LinkStopping()) {
        MarkFailed(marked);
        return false;
    }
    TModem& link = *link_;
    std::string answer;
    int code = TModem::kOk;
    if (SendChecked(command, answer, true, true, "OK", 6000, 3, form)) {
        MarkFailed(marked);
        link.CheckReply(false, answer, code, ReplyKind::LineWatch);
        NoteFailed(command);
        return false;
    }
    if (link.CheckReply(false, answer, code, ReplyKind::LineWatch)) {
        value = Payload(answer);
        MarkConfirmed(marked);
        return true;
    }
    MarkFailed(marked);
    return false;
}

namespace {

// One set of a repeated exchange: the send and the line watch, without touching the abort state.
bool ExchangeSet(TDevVeltra& device, const std::string& command, int attempts, std::string& value,
                 const ValueForm& form = {})
{
    std::string answer;
    int code = TModem::kOk;
    bool failed = device.SendChecked(command, answer, true, true, "OK", 6000, attempts, form);
    // CheckReply runs even after a failed send, so the line watch sees every reply.
    bool lineOk = device.Link()->CheckReply(false, answer, code, ReplyKind::LineWatch);
    if (failed || !lineOk) {
        value.clear();
        return false;
    }
    value = Payload(answer);
    return true;
}

}  // namespace

bool TDevVeltra::ReadValue(const std::string& command, std::string& value, const ValueForm& form)
{
    value.clear();
    // Up to three sets, each handing 3 attempts to the link; the loop stops early once the link is
    // stopping.
    for (int set = 0; set < 3 && !LinkStopping(); ++set)
        if (ExchangeSet(*this, command, 3, value, form))
            return true;
    // The command is noted once for the whole read, whether the sets ran out or the link stopped.
    NoteFailed(command);
    return false;
}

bool TDevVeltra::WriteValue(const std::string& command)
{
    std::string value;
    // One attempt per set, because a write is not repeated within a set.
    for (int set = 0; set < 3 && !LinkStopping(); ++set)
        if (ExchangeSet(*this, command, 1, value)) {
            // A refusal is the device's answer, not a line fault: sending it again cannot help.
            if (value != "ERR")
                return true;
            break;
        }
    NoteFailed(command);
    return false;
}

namespace {

// The front the edit readers share: the mark goes pending, the query watches for a refusal line.
// True with the trimmed value when the device answered; false (marked failed) otherwise, with the
// value of an answer that failed the check, so a refusal can be told apart from silence.
bool QueryForEdit(TDevVeltra& device, const std::string& command, const ControlRef& marked, std::string& value,
                  const ValueForm& form = {})
{
    value.clear();
    device.MarkPending(marked);
    TModem* link = device.Link();
    if (device.LinkStopping() || !link) {
        device.MarkFailed(marked);
        return false;
    }
    std::string answer;
    int code = TModem::kOk;
    if (device.SendChecked(command, answer, true, false, "OK", 6000, 3, form)) {
        device.MarkFailed(marked);
        device.NoteFailed(command);
        return false;
    }
    if (!link->CheckReply(false, answer, code, ReplyKind::LineWatch)) {
        device.MarkFailed(marked);
        value = Payload(answer);
        return false;
    }
    // Control characters are trimmed only here; the refusal path keeps the raw payload.
    value = TrimControl(Payload(answer));
    return true;
}

}  // namespace

bool TDevVeltra::ReadToEdit(const ControlRef& edit, const std::string& command, const ControlRef& marked,
                            std::string& value, const ValueForm& form)
{
    // On failure QueryForEdit has already marked the control failed, and the edit is left
    // untouched.
    if (!QueryForEdit(*this, command, marked, value, form))
        return false;
    if (edit.form)
        queue_.PostText(edit, value);
    MarkConfirmed(marked);
    return true;
}

bool TDevVeltra::ReadHexToEdit(const ControlRef& edit, const std::string& command, const ControlRef& marked)
{
    std::string value;
    if (!QueryForEdit(*this, command, marked, value))
        return false;
    // An answer that does not parse as hex is marked failed although the device replied; a parsed
    // number reaches the edit in decimal through std::to_string.
    const auto number = ReadHex(value);
    if (!number) {
        MarkFailed(marked);
        return false;
    }
    if (edit.form)
        queue_.PostText(edit, std::to_string(*number));
    MarkConfirmed(marked);
    return true;
}

namespace {

// A write the device refused ("ERR") is a failure even though the exchange was answered:
// these helpers hand no value back, so the page could not tell otherwise.
bool WriteAnswered(TDevVeltra& device, TModem& link, const std::string& command,
                   const std::string& terminator)
{
    std::string answer;
    int code = TModem::kOk;
    // Only a failed send is noted; a reply that the line watch rejects, or a refusal, returns
    // false without an entry.
    if (device.SendChecked(command, answer, true, false, terminator, 6000, 3)) {
        device.NoteFailed(command);
        return false;
    }
    if (!link.CheckReply(false, answer, code, ReplyKind::LineWatch))
        return false;
    return Payload(answer) != "ERR";
}

// The first run of decimal digits of a text.
std::string FirstDigits(const std::string& text)
{
    std::size_t b = text.find_first_of("0123456789");
    if (b == std::string::npos)
        return {};
    std::size_t e = text.find_first_not_of("0123456789", b);
    // For "ab12-34", b is 2 and e is 4, giving substr(2, 2) = "12".
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

// With width 0 or less, the edit's text is appended as it stands; otherwise the text is parsed as
// decimal and zero-padded, so width 4 and the number 7 give prefix + "0007".
bool TDevVeltra::WriteFromEdit(const ControlRef& edit, const std::string& prefix, int width,
                               const ControlRef& marked)
{
    MarkPending(marked);
    const std::string text = edit.form ? edit.form->text(edit.name) : std::string();
    std::string command = prefix;
    if (width <= 0) {
        command += text;
    } else {
        auto number = ReadDecimal(TrimControl(text));
        if (!number) {
            MarkFailed(marked);
            return false;
        }
        char digits[16];
        // The buffer holds 15 characters and a terminator; snprintf cuts anything longer.
        std::snprintf(digits, sizeof digits, "%0*u", width, *number);
        command += digits;
    }
    // This write expects the reply to end with "OK\r", while WriteHexFromEdit expects "OK".
    if (LinkStopping() || !WriteAnswered(*this, *link_, command, "OK\r")) {
        MarkFailed(marked);
        return false;
    }
    MarkConfirmed(marked);
    return true;
}

bool TDevVeltra::WriteHexFromEdit(const ControlRef& edit, const std::string& prefix, int digits,
                                  const ControlRef& marked)
{
    MarkPending(marked);
    const std::string text = edit.form ? edit.form->text(edit.name) : std::string();
    // A mask edit's text can carry mask characters, so only its first run of digits is read.
    const bool masked = edit.form && edit.form->get(edit.name).kind == ControlKind::MaskEdit;
    auto number = ReadDecimal(masked ? FirstDigits(text) : TrimControl(text));
    if (!number) {
        MarkFailed(marked);
        return false;
    }
    // The number is read as decimal and sent through WriteHex padded to `digits` digits.
    if (LinkStopping() || !WriteAnswered(*this, *link_, prefix + WriteHex(*number, digits), "OK")) {
        MarkFailed(marked);
        return false;
    }
    // The edit gets back the text it held before the write.
    queue_.PostText(edit, text);
    MarkConfirmed(marked);
    return true;
}

void TDevVeltra::PostPageButtons(bool enabled)
{
    // Only pages that exist get the command; the others are not built in this program.
    auto post = [&](int pageId, const std::string& name) {
        ControlRef control = pages_.Control(pageId, name);
        // A page can lack a given button, so the name is checked before posting.
        if (control.form && control.form->has(name))
            queue_.PostBool(control, enabled);
    };
    post(page_id::kHistory, "btnClear");
    post(page_id::kRadioSettings, "btnClearSystem");
    for (int i = 1; i <= 16; ++i)
        post(page_id::kKeyfobs, "btnAdd" + std::to_string(i));
    for (int i = 1; i <= 32; ++i)
        post(page_id::kRadioSensors, "btnAdd" + std::to_string(i));
}

void TDevVeltra::PostMenus(bool enabled, bool keepConnections)
{
    for (const char* name : {"mnuFile", "mnuConnections", "mnuProperties", "mnuHelp", "mnuUpdate", "N4"})
        if (enabled || !keepConnections || std::string_view(name) != "mnuConnections")
            queue_.PostComp({mainForm_, name}, enabled ? "true" : "false");
}

void TDevVeltra::LockCommands(bool keepDisconnect)
{
    if (mainForm_) {
        for (const char* name : {"tv1", "tbtnDisconnect", "tbtnRead", "tbtnWrite", "tbtnReadAll", "tbtnWriteAll",
                                 "tbtnDefault", "tbtnDefaultAll"})
            if (!keepDisconnect || std::string_view(name) != "tbtnDisconnect")
                queue_.PostBool({mainForm_, name}, false);
        PostMenus(false, keepDisconnect);
    }
    // Page buttons are posted even when no main window is set.
    PostPageButtons(false);
}

void TDevVeltra::UnlockCommands()
{
    if (mainForm_) {
        queue_.PostBool({mainForm_, "tbtnDisconnect"}, true);
        IDevicePage* page = currentPage;
        int id = page ? page->PageId() : 0;
        // With no current page, 0 is compared with the two page ids instead.
        if (id != page_id::kSignalTable && id != page_id::kOnlineLog) {
            queue_.PostBool({mainForm_, "tbtnWrite"}, true);
            queue_.PostBool({mainForm_, "tbtnRead"}, true);
        }
        // For other device types, read all, write all and the tree stay disabled as LockCommands
        // left them.
        if (deviceType == 10) {
            queue_.PostBool({mainForm_, "tbtnReadAll"}, true);
            queue_.PostBool({mainForm_, "tbtnWriteAll"}, true);
            queue_.PostBool({mainForm_, "tv1"}, true);
        }
        queue_.PostBool({mainForm_, "tbtnDefault"}, true);
        queue_.PostBool({mainForm_, "tbtnDefaultAll"}, true);
        PostMenus(true);
    }
    PostPageButtons(true);
}

void TDevVeltra::Publish()
{
    // These atomics are what the pages read; they hold 999 until the first Publish.
    publishedType = deviceType;
    publishedVersion = firmwareVersion;
}

}  // namespace nvx
