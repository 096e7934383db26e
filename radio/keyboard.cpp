/*
 * The keypad page shows, for each keypad number, a label, a state field, two buttons and a colour
 * shape. The numbered button's caption is the record of presence; the page's subscription copies a
 * caption set on either button to the numbered one and derives the caption button, state field and
 * shape from it. Clicks on the interface thread store the keypad in selected_ and queue a link
 * job. The jobs read the slots with "+L<s>=?", enrol through learn mode "+l=6" and
 * ReadKeypadLearn, or delete by writing the free value 6, then post the numbered button's caption.
 */
#include "radio/keyboard.h"

#include <chrono>
#include <exception>

#include "core/NumberText.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"
#include "radio/KeyfobWire.h"
#include "radio/RadioExchange.h"
#include "radio/RadioSlotJobs.h"
#include "radio/SlotEnrolmentLook.h"
#include "radio/f_MessageDlg.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении настроек !";
constexpr const char* kEnrolError = "Ошибка при добавлении!";
constexpr const char* kDeleteQuestion = "Вы уверены, что хотите удалить клавиатуру?";
constexpr const char* kSearching = "Идет поиск клавиатуры...";
constexpr const char* kPresentState = "Добавлена";
constexpr const char* kFreeState = "Отсутствует";
constexpr const char* kPresentColour = "clGreen"; // RGB 008000
constexpr const char* kFreeColour = "clRed";
// A keypad search the user never ends is given up after this long.
constexpr auto kLearnLimit = std::chrono::seconds(60);

// The keypad number a control name carries after `prefix`, 0 for another name.
int KeypadOf(const std::string& name, const std::string& prefix)
{
    // The name must be the prefix and one digit: "badd3" gives 3, "badd10" or a digit outside
    // 1..kSlots gives 0, which the caller treats as no match.
    if (name.size() != prefix.size() + 1 || name.rfind(prefix, 0) != 0)
        return 0;
    const int keypad = name.back() - '0';
    return keypad >= 1 && keypad <= TForm6::kSlots ? keypad : 0;
}

// A slot answer ends in its slot value: the slot's own index, or 6 for a free slot.
bool IsSlotAnswer(const std::string& value)
{
    // Only the last character is checked, from '0' up to kFreeSlotValue.
    return !value.empty() && value.back() >= '0' && value.back() <= TForm6::kFreeSlotValue;
}

void PostDialog(TDevVeltra& device, FormModel& dialog, const std::string& message, const char* button)
{
    device.Queue().PostText({&dialog, "lbMessage"}, message);
    // A null button leaves the dialog's button caption as it was.
    if (button)
        device.Queue().PostText({&dialog, "btnOKCancel"}, std::string("caption") + button);
}

} // namespace

KeypadLearnAnswer ReadKeypadLearn(const std::string& collected, int slot)
{
    KeypadLearnAnswer answer;
    // "k6" is checked first, so an answer holding both it and the slot's marker counts as not
    // found.
    if (collected.find("k6") != std::string::npos) {
        answer.state = KeypadLearnAnswer::State::NotFound;
        return answer;
    }
    // The slot's marker gives that slot's own keypad: slot 2 gives keypad 3.
    if (collected.find("k" + HexByte(slot)) != std::string::npos) {
        answer.state = KeypadLearnAnswer::State::Found;
        answer.keypad = slot + 1;
        return answer;
    }
    if (const std::size_t held = collected.find("RESETADD"); held != std::string::npos) {
        // The decimal digits just before the word name the slot, read as hexadecimal (none: 0).
        std::size_t first = held;
        while (first > 0 && collected[first - 1] >= '0' && collected[first - 1] <= '9')
            --first;
        // "3RESETADD" gives 3 and keypad 4; "12RESETADD" reads as 0x12 and gives keypad 19, which
        // Enrol does not accept as a slot.
        const auto index = ReadHex(std::string_view(collected).substr(first, held - first));
        answer.state = KeypadLearnAnswer::State::AlreadyEnrolled;
        answer.keypad = static_cast<int>(index.value_or(0)) + 1;
        return answer;
    }
    // When no marker matched, the answer is returned as constructed.
    if (collected.find("ERR") != std::string::npos)
        answer.state = KeypadLearnAnswer::State::Refused;
    return answer;
}

TForm6::TForm6(TDevVeltra& device, TformMessageDlg& dialog)
    : TformIncl("Form6", page_id::kKeypads, "Клавиатура"), device_(device), dialog_(dialog)
{
    // The captions record which slots hold a keypad, so the settings file keeps them.
    stateOptions_.restoreButtonCaptions = true;
    form_.add("lbNumber", ControlKind::Label, "№");
    for (int k = 1; k <= kSlots; ++k) {
        form_.add("lbKeypad" + std::to_string(k), ControlKind::Label, "Клавиатура №" + std::to_string(k));
        // The state field stays disabled while the slot is free.
        Control& state = form_.add(StateName(k), ControlKind::Edit, kFreeState);
        state.enabled = false;
        form_.add(NumberedButton(k), ControlKind::Button, kFreeSlotCaption);
        form_.add(CaptionButton(k), ControlKind::Button, kFreeSlotCaption);
        form_.add(ShapeName(k), ControlKind::Shape).color = kFreeColour;
        // Both buttons share ClickSlot; the flag tells it which one was clicked.
        form_.setAction(NumberedButton(k), [this, k] { ClickSlot(k, false); });
        form_.setAction(CaptionButton(k), [this, k] { ClickSlot(k, true); });
    }
    // The subscription id is kept so the destructor can unsubscribe.
    subscription_ = form_.subscribe([this](const std::string& name) { OnControlChanged(name); });

    // The read job clears the abort flag and holds the command lock around the whole slot read.
    device.RegisterJob(kJobRead, [this] {
        device_.abortState = false;
        device_.LockCommands();
        ReadKeypads(device_);
        device_.UnlockCommands();
    });
    device.RegisterJob(kJobEnrol, [this] { Enrol(); });
    device.RegisterJob(kJobDelete, [this] { Delete(); });
}

TForm6::~TForm6()
{
    form_.unsubscribe(subscription_);
}

std::string TForm6::StateName(int keypad)
{
    return "etState" + std::to_string(keypad);
}
std::string TForm6::NumberedButton(int keypad)
{
    return "badd" + std::to_string(keypad);
}
std::string TForm6::CaptionButton(int keypad)
{
    return "AddDelBut" + std::to_string(keypad);
}
std::string TForm6::ShapeName(int keypad)
{
    return "Shape" + std::to_string(keypad);
}

void TForm6::SetConfirmation(std::function<bool(const std::string&)> confirm)
{
    confirm_ = std::move(confirm);
}

bool TForm6::Present(int keypad) const
{
    return form_.text(NumberedButton(keypad)) == kEnrolledSlotCaption;
}

void TForm6::PostSlot(TDevVeltra& device, int keypad, bool present)
{
    // The caption goes through the queue to the control found by page id, so the link thread may
    // call this.
    device.Queue().PostText(device.Pages().Control(page_id::kKeypads, NumberedButton(keypad)),
                            SlotCaptionCommand(present));
}

void TForm6::LoadState(const IniFile& ini)
{
    // The base load restores the button captions; ShowSlot then derives the state field, the shape
    // and the caption button from them.
    TformIncl::LoadState(ini);
    // The numbered column is the record; the other set follows it.
    for (int k = 1; k <= kSlots; ++k)
        ShowSlot(k);
}

void TForm6::OnControlChanged(const std::string& name)
{
    if (const int k = KeypadOf(name, "badd")) {
        ShowSlot(k);
    } else if (const int k2 = KeypadOf(name, "AddDelBut")) {
        // A caption set on this side is the same record.
        const std::string caption = form_.text(name);
        // Only a differing caption is set, so a caption already equal on both buttons is not set
        // again.
        if (form_.text(NumberedButton(k2)) != caption)
            form_.setText(NumberedButton(k2), caption);
    }
}

void TForm6::ShowSlot(int keypad)
{
    const bool present = Present(keypad);
    const std::string caption = present ? kEnrolledSlotCaption : kFreeSlotCaption;
    if (form_.text(CaptionButton(keypad)) != caption)
        form_.setText(CaptionButton(keypad), caption);
    const std::string state = present ? kPresentState : kFreeState;
    // The text and the enabled flag are set together whenever either differs.
    if (form_.text(StateName(keypad)) != state || form_.enabled(StateName(keypad)) != present) {
        form_.setText(StateName(keypad), state);
        form_.setEnabled(StateName(keypad), present);
    }
    const std::string colour = present ? kPresentColour : kFreeColour;
    if (form_.get(ShapeName(keypad)).color != colour)
        form_.setColor(ShapeName(keypad), colour);
}

void TForm6::ClickSlot(int keypad, bool fromCaptionButton)
{
    TModem* link = device_.Link();
    if (!link)
        return;
    // A present slot is deleted after confirmation, which is No when unset; a caption-button click
    // is ignored while the dialog is open. A free slot starts a search without asking.
    if (Present(keypad)) {
        if (fromCaptionButton && dialog_.Visible())
            return;
        if (confirm_ && confirm_(kDeleteQuestion)) {
            selected_ = keypad;
            link->SetJob(kJobDelete);
        }
        return;
    }
    selected_ = keypad;
    dialog_.ShowSearch(kSearching, false);
    link->SetJob(kJobEnrol);
}

void TForm6::ReadKeypads(TDevVeltra& device)
{
    if (device.abortState)
        return;
    try {
        // Slots 0..kSlots-1 are read in order and keypad is slot + 1; the loop also stops when the
        // abort flag is set.
        for (int s = 0; s < kSlots && !device.abortState; ++s) {
            const int keypad = s + 1;
            std::string value;
            if (!device.ReadValue("+L" + std::to_string(s) + "=?", value, IsSlotAnswer) || value == "ERR") {
                // This slot and the ones after it keep what they showed.
                device.MarkFailed({&form_, StateName(keypad)});
                device.Log(kReadError);
                return;
            }
            // A good answer returns the field to clWindow; a last character equal to
            // kFreeSlotValue means the slot is free.
            device.Queue().PostColor({&form_, StateName(keypad)}, "clWindow");
            PostSlot(device, keypad, value.back() != kFreeSlotValue);
        }
    } catch (const std::exception&) {
        device.Log("Ошибка при чтении настроек!");
    }
}

void TForm6::Enrol()
{
    TDevVeltra& device = device_;
    const int keypad = selected_;
    TModem* link = device.Link();
    if (!link || keypad < 1 || keypad > kSlots)
        return;
    // The slot goes out as one hex digit: keypad 3 sends "+L2=2".
    const int slot = keypad - 1;
    FormModel& dialog = dialog_.Form();
    device.LockCommands();
    device.abortState = false;
    bool failed = false;
    try {
        if (!EnterLearnMode(device, "+l=6", dialog, kEnrolError)) {
            failed = true;
        } else {
            const std::string slotText = WriteHex(static_cast<std::uint32_t>(slot), 1);
            link->SendNoWait("+L" + slotText + "=" + slotText);
            const auto start = std::chrono::steady_clock::now();
            std::string collected;
            bool decided = false;
            // Each slice is added to collected and the whole text is parsed again, so a marker
            // split across slices is still found; a failed collect ends the loop without a
            // message.
            while (!decided && !device.abortState && CollectSlice(device, collected)) {
                const KeypadLearnAnswer answer = ReadKeypadLearn(collected, slot);
                decided = true;
                switch (answer.state) {
                case KeypadLearnAnswer::State::Searching:
                    decided = false;
                    // A search with no answer is given up after 60 seconds and reported as not
                    // found.
                    if (std::chrono::steady_clock::now() - start >= kLearnLimit) {
                        PostDialog(device, dialog, "Клавиатура №" + std::to_string(keypad) + " не найдена",
                                   "Ok");
                        device.Log("Панель не ответила на поиск клавиатуры №" + std::to_string(keypad));
                        decided = true;
                    }
                    break;
                case KeypadLearnAnswer::State::NotFound:
                    PostDialog(device, dialog, "Клавиатура №" + std::to_string(keypad) + " не найдена", "Ok");
                    break;
                case KeypadLearnAnswer::State::Found:
                    PostDialog(device, dialog,
                               "Клавиатура №" + std::to_string(answer.keypad) + " успешно найдена", "OK");
                    PostSlot(device, answer.keypad, true);
                    break;
                case KeypadLearnAnswer::State::AlreadyEnrolled:
                    // The panel names the slot that already holds this keypad; that slot is marked
                    // present and the dialog's button caption is left as it was.
                    if (answer.keypad >= 1 && answer.keypad <= kSlots) {
                        PostDialog(device, dialog,
                                   "Эта клавиатура уже есть в памяти панели под номером " +
                                       std::to_string(answer.keypad),
                                   nullptr);
                        PostSlot(device, answer.keypad, true);
                    } else {
                        // A slot the page does not have: nothing is marked on a guess.
                        PostDialog(device, dialog, kEnrolError, "Ok");
                        failed = true;
                    }
                    break;
                case KeypadLearnAnswer::State::Refused:
                    PostDialog(device, dialog, kEnrolError, "Ok");
                    failed = true;
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        // "+l=0" is sent even when learn mode failed or an exception ended the search, and before
        // the lock is released.
        if (!device.WriteValue("+l=0"))
            failed = true;
    } catch (const std::exception&) {
        failed = true;
    }
    device.UnlockCommands();
    if (failed)
        device.Log(kEnrolError);
}

void TForm6::Delete()
{
    TDevVeltra& device = device_;
    const int keypad = selected_;
    TModem* link = device.Link();
    if (!link || keypad < 1 || keypad > kSlots)
        return;
    device.LockCommands();
    device.abortState = false;
    try {
        // Writing the free value 6 into slot k-1 deletes the keypad: keypad 2 sends "+L1=6".
        const std::string command = "+L" + std::to_string(keypad - 1) + "=6";
        link->SendNoWait(command);
        // The slot shows free only once the panel confirmed it.
        const SliceWait wait = CollectUntilOk(device, command);
        if (wait == SliceWait::Accepted) {
            PostSlot(device, keypad, false);
        } else if (wait != SliceWait::Stopped) {
            device.NoteFailed(command);
            device.Log("Панель не подтвердила удаление клавиатуры №" + std::to_string(keypad));
        }
    } catch (const std::exception&) {
        device.Log("Ошибка при удалении клавиатуры!");
    }
    device.UnlockCommands();
}

} // namespace nvx
