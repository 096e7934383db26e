/*
 * Builds and runs the keyfob page, a grid of slots in which each slot has a number label, one
 * check box per partition and an add/delete button. The button caption records whether the slot is
 * enrolled. A click stores the slot in selectedSlot_ and hands the link a job registered in the
 * constructor, so enrolment and deletion run on the link thread through EnrolKeyfob and
 * DeleteKeyfob. Reads and jobs post their control changes to the device queue. The form's change
 * subscription then recolours each number label from its button caption. When the page is shown,
 * CheckPartitions enables an EXIT box on the partitions page only if some radio sensor or wired
 * loop uses that partition and it is neither 24-hour nor fire.
 */
#include "radio/f_Bibelot.h"

#include <array>
#include <exception>
#include <optional>

#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "device/ValueForm.h"
#include "link/xModem.h"
#include "radio/KeyfobWire.h"
#include "radio/RadioExchange.h"
#include "radio/RadioSlotJobs.h"
#include "radio/SlotEnrolmentLook.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_Radio.h"
#include "pages/f_Razd.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении настроек брелков!";
constexpr const char* kWriteError = "Ошибка при записи настроек брелков!";
constexpr const char* kEnrolError = "Ошибка при добавлении брелка!";
constexpr const char* kDeleteError = "Ошибка при удалении брелка!";

// WriteKeyfobs pauses this long after queuing the clears of disabled boxes and before it writes
// the slots.
constexpr std::uint32_t kBoxesSettleMs = 500;

// Lists on the wired-loops page whose selected partition counts as in use in CheckPartitions.
constexpr const char* kLoopPartitionLists[] = {"cbRazdNum1", "cbRazdNum2"};

// Zero-pads to two digits: 7 gives "07" and 12 gives "12".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The slot number a button name carries after "btnAdd", 0 for another name.
int SlotOfButton(const std::string& name)
{
    // "btnAdd" alone, a non-digit after the prefix, or a slot outside 1..kSlots all give 0, so
    // "btnAddX" and "btnAdd17" are not slots.
    static const std::string prefix = "btnAdd";
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size())
        return 0;
    int slot = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        slot = slot * 10 + (name[i] - '0');
    }
    // "btnAdd12" accumulates 1 and then 12 and passes; "btnAdd0" ends at 0 and fails the range
    // check.
    return slot >= 1 && slot <= TformBibelot::kSlots ? slot : 0;
}

// Partition shown by a list whose item i stands for partition i + 1; 0 for none.
int ListedPartition(const FormModel& form, const std::string& list)
{
    // A form without the list counts as no partition.
    if (!form.has(list))
        return 0;
    const int item = form.index(list);
    // Item 0 gives partition 1 and item 5 gives partition 6. An item of -1 or of kPartitions and
    // above maps to 0, which CheckPartitions treats as a throwaway index.
    return item >= 0 && item < TformBibelot::kPartitions ? item + 1 : 0;
}

}  // namespace

TformBibelot::TformBibelot(TDevVeltra& device, TformMessageDlg& dialog)
    : TformIncl("formBibelot", page_id::kKeyfobs, "Настройка брелоков"), device_(device), dialog_(dialog)
{
    // The captions record which slots are enrolled, so the settings file keeps them.
    stateOptions_.restoreButtonCaptions = true;
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Each label starts numbered and in the free colour; after that its colour follows the
        // button through OnControlChanged.
        form_.add(NumberLabelName(slot), ControlKind::Label, std::to_string(slot)).color = kFreeSlotColour;
        for (int p = 1; p <= kPartitions; ++p)
            form_.add(PartitionBoxName(slot, p), ControlKind::CheckBox, {}, "false");
        // Usable once a connection is made.
        form_.add(ButtonName(slot), ControlKind::Button, kFreeSlotCaption).enabled = false;
        // The slot is captured by value, so each button's action knows its own slot.
        form_.setAction(ButtonName(slot), [this, slot] { ClickAddDelete(slot); });
    }
    // Every control change reaches OnControlChanged. The destructor unsubscribes with this id
    // because the callback captures this.
    subscription_ = form_.subscribe([this](const std::string& name) { OnControlChanged(name); });

    // The link runs these by job number once ClickAddDelete sets kJobEnrol or kJobDelete.
    device.RegisterJob(kJobEnrol, [this] { EnrolKeyfob(); });
    device.RegisterJob(kJobDelete, [this] { DeleteKeyfob(); });
}

TformBibelot::~TformBibelot() { form_.unsubscribe(subscription_); }

std::string TformBibelot::PartitionBoxName(int slot, int partition)
{
    // Slot 3, partition 5 gives "cb035".
    return "cb" + TwoDigits(slot) + std::to_string(partition);
}

std::string TformBibelot::NumberLabelName(int slot) { return "lbN" + TwoDigits(slot); }

std::string TformBibelot::ButtonName(int slot) { return "btnAdd" + std::to_string(slot); }

void TformBibelot::SetConfirmation(std::function<bool(const std::string&)> confirm)
{
    confirm_ = std::move(confirm);
}

// Enrolment is read back from the button caption, so anything that changes the caption changes the
// answer.
bool TformBibelot::Enrolled(int slot) const { return form_.text(ButtonName(slot)) == kEnrolledSlotCaption; }

// Bit p-1 stands for partition p: boxes 1 and 3 checked and enabled give 0b101 = 5.
std::uint8_t TformBibelot::PartitionSet(int slot) const
{
    // A disabled box is a 24-hour partition, which no keyfob may control, whatever it shows.
    std::uint8_t set = 0;
    for (int p = 1; p <= kPartitions; ++p) {
        const std::string box = PartitionBoxName(slot, p);
        if (form_.checked(box) && form_.enabled(box))
            set |= static_cast<std::uint8_t>(1u << (p - 1));
    }
    return set;
}

void TformBibelot::OnControlChanged(const std::string& name)
{
    // The form's own name signals a change to the page itself. The partition check runs only when
    // JustShown reports the page newly shown, and no slot handling follows.
    if (name == form_.name()) {
        if (JustShown(name))
            CheckPartitions();
        return;
    }
    // The number label shows what the button records: lime for an enrolled keyfob.
    if (const int slot = SlotOfButton(name))
        ShowSlotEnrolment(form_, NumberLabelName(slot), Enrolled(slot));
}

void TformBibelot::ClearSlots()
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        // The button is also re-enabled, because the constructor leaves every button disabled.
        form_.update(ButtonName(slot), [](Control& button) {
            button.text = kFreeSlotCaption;
            button.enabled = true;
        });
        for (int p = 1; p <= kPartitions; ++p)
            form_.setChecked(PartitionBoxName(slot, p), false);
    }
}

void TformBibelot::ClearForRead()
{
    TformIncl::ClearForRead();
    ClearSlots();
}

// Unlike ClearForRead, this clears the slots without the base class step.
void TformBibelot::PrepareRead() { ClearSlots(); }

void TformBibelot::CheckPartitions()
{
    auto* partitions = dynamic_cast<TformRazd*>(device_.Pages().Find(page_id::kPartitions));
    // Without a partitions page there are no EXIT boxes to adjust.
    if (!partitions)
        return;
    // Indexed by partition 1..kPartitions. Index 0 absorbs every list that selects nothing.
    std::array<bool, kPartitions + 1> used{};
    // A missing page is skipped, so none of its partitions count as used.
    if (FormModel* radio = device_.Pages().Form(page_id::kRadioSensors))
        for (int row = 1; row <= TformRadio::kSlots; ++row)
            used[ListedPartition(*radio, TformRadio::PartitionListName(row))] = true;
    if (FormModel* loops = device_.Pages().Form(page_id::kWiredLoops))
        for (const char* list : kLoopPartitionLists)
            used[ListedPartition(*loops, list)] = true;

    FormModel& exits = partitions->Form();
    for (int p = 1; p <= kPartitions; ++p) {
        // The partitions page names its boxes CheckBox1..CheckBox6, one per partition.
        const std::string box = "CheckBox" + std::to_string(p);
        if (!exits.has(box))
            continue;
        // A box is disabled unless its partition is in use and is neither 24-hour nor fire. A
        // disabled box is unchecked first, so it cannot keep a stale tick.
        const bool allowed = used[p] && !partitions->IsTwentyFourHour(p) && !partitions->IsFire(p);
        if (allowed) {
            exits.setEnabled(box, true);
        } else {
            exits.setChecked(box, false);
            exits.setEnabled(box, false);
        }
    }
}

void TformBibelot::ClickAddDelete(int slot)
{
    TModem* link = device_.Link();
    // Without a link the click does nothing.
    if (!link)
        return;
    const std::string caption = form_.text(ButtonName(slot));
    // A free slot starts a search at once. An enrolled slot is deleted only while the dialog is
    // hidden and the confirmation answers yes; an unset confirm_ counts as no.
    if (caption == kFreeSlotCaption) {
        // Stored in an atomic because the job that reads it runs on the link thread.
        selectedSlot_ = slot;
        dialog_.ShowSearch("Идет поиск брелка...", false);
        link->SetJob(kJobEnrol);
    } else if (caption == kEnrolledSlotCaption && !dialog_.Visible()) {
        if (confirm_ && confirm_("Вы уверены, что хотите удалить брелок № " + std::to_string(slot))) {
            selectedSlot_ = slot;
            link->SetJob(kJobDelete);
        }
    }
}

void TformBibelot::PostEnrolled(int slot)
{
    // This runs on the link thread, so the caption is posted to the queue. The caption change then
    // recolours the label through OnControlChanged.
    device_.Queue().PostText({&form_, ButtonName(slot)}, SlotCaptionCommand(true));
}

void TformBibelot::PostFreed(int slot)
{
    TOutArray& queue = device_.Queue();
    for (int p = 1; p <= kPartitions; ++p)
        queue.PostBool({&form_, PartitionBoxName(slot, p)}, false);
    // The partition boxes are queued as cleared before the caption marks the slot free.
    queue.PostText({&form_, ButtonName(slot)}, SlotCaptionCommand(false));
}

void TformBibelot::ReadKeyfobs(TDevVeltra& device)
{
    try {
        // The partitions first: a 24-hour partition disables its boxes in every row.
        if (auto* partitions = dynamic_cast<TformRazd*>(device.Pages().Find(page_id::kPartitions)))
            partitions->ReadPartitionSettings(device);
        TOutArray& queue = device.Queue();
        bool unread = false;
        // An abort stops the loop between slots and leaves the later rows untouched.
        for (int slot = 1; slot <= kSlots && !device.abortState; ++slot) {
            std::string value;
            const std::string number = HexByte(slot);
            // The value form accepts only an answer that is a record for this slot's hex number.
            const ValueForm record = [number](const std::string& v) { return IsSlotRecord(v, number, 4); };
            if (!device.ReadValue("+b" + number, value, record)) {
                // The row keeps what it showed, marked as not read.
                device.MarkFailed({&form_, NumberLabelName(slot)});
                unread = true;
                continue;
            }
            const auto set = KeyfobRecordSet(value);
            // A reply that passed the form but does not decode ends the read at once with the
            // error, and the later rows are not read.
            if (!set) {
                device.Log(kReadError);
                return;
            }
            // kFreeKeyfobSet marks an empty slot: all its boxes clear and the button shows the
            // free caption.
            const bool free = *set == kFreeKeyfobSet;
            for (int p = 1; p <= kPartitions; ++p)
                queue.PostBool({&form_, PartitionBoxName(slot, p)}, !free && (*set >> (p - 1) & 1u));
            queue.PostText({&form_, ButtonName(slot)}, SlotCaptionCommand(!free));
        }
        // The return to working mode is tried even when rows failed, because it is evaluated
        // first. Either failure logs one error.
        if (!ReturnToWorkingMode(device) || unread)
            device.Log(kReadError);
    } catch (const std::exception&) {
        // Any exception logs the same error, and rows already posted stay.
        device.Log(kReadError);
    }
}

void TformBibelot::WriteKeyfobs(TDevVeltra& device)
{
    if (device.abortState || !device.Link())
        return;
    TOutArray& queue = device.Queue();
    // Disabled boxes are queued unchecked, so the page shows what PartitionSet actually sends.
    for (int slot = 1; slot <= kSlots; ++slot)
        for (int p = 1; p <= kPartitions; ++p)
            if (const std::string box = PartitionBoxName(slot, p); !form_.enabled(box))
                queue.PostBool({&form_, box}, false);
    PauseUnlessStopping(device, kBoxesSettleMs);

    // Only enrolled slots are written; a free slot yields nullopt and is left alone. Each enrolled
    // slot sends "+b", its hex number, "=" and a record built from PartitionSet.
    WriteSlots(device, kSlots, kWriteError, [this](int slot) -> std::optional<std::string> {
        if (!Enrolled(slot))
            return std::nullopt;
        return "+b" + HexByte(slot) + "=" + KeyfobRecord(slot, PartitionSet(slot));
    });
}

void TformBibelot::EnrolKeyfob()
{
    RunEnrolmentJob(device_, kEnrolError, [this] { Enrol(selectedSlot_); });
}

void TformBibelot::Enrol(int slot)
{
    TDevVeltra& device = device_;
    // Cleared so that an earlier cancel of the dialog does not end this search.
    device.abortState = false;
    // The learn value uses the partitions selected before the search starts.
    const std::string learnValue = KeyfobLearnValue(slot, PartitionSet(slot));
    // The job ends if there is no link or if the panel does not enter learn mode with "+l=3".
    if (!device.Link() || !EnterLearnMode(device, "+l=3", dialog_.Form(), kEnrolError))
        return;
    // On success, PostEnrolled posts the enrolled caption for the slot number the callback
    // receives.
    const PageEnrolment page{kSlots, "Брелок", "брелок", kEnrolError,
                             [this](int enrolled) { PostEnrolled(enrolled); }, nullptr};
    AwaitLearnAnswer(device, dialog_.Form(), slot, learnValue, page);
}

void TformBibelot::DeleteKeyfob()
{
    // The slot is read once, so the command and the later PostFreed agree even if selectedSlot_
    // changes.
    const int slot = selectedSlot_;
    // Deletion writes the slot's record with kFreeKeyfobSet; once that write is confirmed,
    // PostFreed clears the row.
    RunDeleteJob(device_, "+b" + HexByte(slot) + "=" + KeyfobRecord(slot, kFreeKeyfobSet), kDeleteError,
                 [this, slot] { PostFreed(slot); });
}

}  // namespace nvx
