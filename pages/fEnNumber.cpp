/*
 * The engineer numbers page holds an on/off flag and kNumbers phone numbers. The link thread reads
 * them with "+E" and "+j" and writes them with "+E=" and "+J", numbered from 0 on the wire and
 * from 1 on the page. The interface thread edits them, and the two threads share the per-number
 * unread flags and flagUnread_. A value that failed to read is left unwritten, so an empty edit
 * cannot replace the panel's copy, until the user changes it and OnChanged clears its flag.
 */
#include "pages/fEnNumber.h"

#include <algorithm>

#include "core/FormStore.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "pages/CheckedExchange.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении инженерных номеров!";
constexpr const char* kWriteError = "Ошибка при записи инженерных номеров!";
constexpr const char* kFlag = "cbEnNumber";
constexpr const char* kFlagLabel = "lbEnNumber";

// Accepts empty text, or digits and '+' only, up to kLongestNumber characters; any other answer
// makes that number's read fail.
bool IsPhoneNumber(const std::string& text)
{
    return text.size() <= static_cast<std::size_t>(TFormEnNumber::kLongestNumber) &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '+'; });
}

}  // namespace

std::string TFormEnNumber::NumberName(int n) { return "etN" + std::to_string(n); }
std::string TFormEnNumber::LabelName(int n) { return "lN" + std::to_string(n); }

TFormEnNumber::TFormEnNumber() : TformIncl("FormEnNumber", page_id::kEngineerNumbers, "Инженерные номера")
{
    form_.add(kFlagLabel, ControlKind::Label, "Флаг включения инженерных номеров");
    form_.add(kFlag, ControlKind::CheckBox, {}, "false");
    form_.add("gbNumbers", ControlKind::GroupBox, "Номера");
    for (int n = 1; n <= kNumbers; ++n) {
        form_.add(LabelName(n), ControlKind::Label, "Номер " + std::to_string(n));
        form_.add(NumberName(n), ControlKind::Edit, {}, {}).maxLength = kLongestNumber;
    }
    ApplyFlagRule();
    // The callback captures this, which is why the destructor unsubscribes.
    subscription_ = form_.subscribe([this](const std::string& name) { OnChanged(name); });
}

TFormEnNumber::~TFormEnNumber()
{
    form_.unsubscribe(subscription_);
}

// ---- reading and writing (link thread) ----

void TFormEnNumber::ReadFromDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    if (!ReadSteps(device))
        device.Log(kReadError);
}

bool TFormEnNumber::ReadSteps(TDevVeltra& device)
{
    bool ok = true;
    std::string value;
    flagUnread_ = false;
    if (QueryMarked(device, "+E", Ref(kFlagLabel), value)) {
        // An empty answer leaves the checkbox as it was but still confirms the flag's label.
        if (!value.empty())
            device.Queue().PostBool(Ref(kFlag), value == "1");
        device.MarkConfirmed(Ref(kFlagLabel));
    } else {
        flagUnread_ = true;
        ok = false;
    }
    for (int n = 1; n <= kNumbers && !device.abortState; ++n) {
        std::atomic<bool>& unread = unread_[static_cast<std::size_t>(n - 1)];
        // The flag is cleared before each attempt, so a number that now reads well can be written
        // again. Numbers after an abort keep their earlier state.
        unread = false;
        if (ReadTextToEdit(device, Ref(NumberName(n)), "+j" + std::to_string(n - 1), Ref(LabelName(n)),
                           IsPhoneNumber))
            continue;
        unread = true;
        ok = false;
        device.Log("Номер " + std::to_string(n) + " не прочитан: он не будет записан, пока его не введут заново.");
    }
    return ok;
}

void TFormEnNumber::WriteToDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    if (!WriteSteps(device))
        device.Log(kWriteError);
}

bool TFormEnNumber::WriteSteps(TDevVeltra& device)
{
    bool allEmpty = true;
    bool anyUnread = false;
    for (int n = 1; n <= kNumbers; ++n) {
        allEmpty = allEmpty && form_.text(NumberName(n)).empty();
        anyUnread = anyUnread || Unread(n);
    }
    // Numbers not read may still be on the panel: only numbers known to be empty switch the flag off.
    bool on = form_.checked(kFlag);
    // When every edit is empty and none is unread, the flag is forced off, both for this write and
    // on the page's checkbox.
    if (allEmpty && !anyUnread) {
        on = false;
        device.Queue().PostBool(Ref(kFlag), false);
    }
    bool ok = true;
    // A flag that failed to read is not sent and leaves ok true, so it does not count as a write
    // failure.
    if (!flagUnread_)
        ok = SendMarked(device, std::string("+E=") + (on ? "1" : "0"), Ref(kFlagLabel));
    for (int n = 1; n <= kNumbers && !device.abortState; ++n) {
        // A failure on one number does not stop the others; only abortState ends the loop early.
        if (Unread(n))
            continue;
        if (!SendMarked(device, "+J" + std::to_string(n - 1) + "=" + form_.text(NumberName(n)), Ref(LabelName(n))))
            ok = false;
    }
    return ok;
}

// ---- rules and state (interface thread) ----

void TFormEnNumber::PrepareRead()
{
    // Edits are emptied first, so a number that fails to read shows empty rather than an old
    // value.
    for (int n = 1; n <= kNumbers; ++n)
        form_.setText(NumberName(n), {});
    ApplyFlagRule();
}

void TFormEnNumber::SetDefaults()
{
    TformIncl::SetDefaults();
    for (int n = 1; n <= kNumbers; ++n) {
        form_.setText(NumberName(n), {});
        unread_[static_cast<std::size_t>(n - 1)] = false;
    }
    form_.setChecked(kFlag, false);
    flagUnread_ = false;
    ApplyFlagRule();
}

void TFormEnNumber::LoadState(const IniFile& ini)
{
    LoadGenericState(ini, form_);
    ApplyFlagRule();
}

void TFormEnNumber::SaveState(IniFile& ini)
{
    SaveGenericState(ini, form_);
}

void TFormEnNumber::OnChanged(const std::string& name)
{
    if (name == kFlag) {
        const bool checked = form_.checked(kFlag);
        // Only a real change of the flag counts: it clears flagUnread_ so the user's choice is
        // written, and it applies the enabling rule again.
        if (checked != lastFlag_) {
            lastFlag_ = checked;
            flagUnread_ = false;
            ApplyFlagRule();
        }
        return;
    }
    for (int n = 1; n <= kNumbers; ++n) {
        if (name != NumberName(n))
            continue;
        std::string& last = lastText_[static_cast<std::size_t>(n - 1)];
        // Comparing with the last text seen ignores notifications that leave the text the same; a
        // changed number is written even though its read failed.
        if (const std::string text = form_.text(name); text != last) {
            last = text;
            unread_[static_cast<std::size_t>(n - 1)] = false;
        }
        return;
    }
}

void TFormEnNumber::ApplyFlagRule()
{
    const bool on = form_.checked(kFlag);
    for (int n = 1; n <= kNumbers; ++n) {
        form_.setEnabled(NumberName(n), on);
        form_.setColor(NumberName(n), on ? "clWindow" : "clBtnFace");
    }
}

}  // namespace nvx
