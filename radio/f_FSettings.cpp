/*
 * Reads and writes the radio system characteristics page and drives a radio system reset. A read
 * queries each field in turn, marks its label confirmed or failed and posts the decoded value to
 * the queue; the "+Rk" system code is kept under codeMutex_ and not shown. A write sends only the
 * alarm-repeat item and the battery report schedule. A reset passes through RequestReset (two
 * confirmations) and the dialog. Accepting the dialog runs AcceptReset, which draws a new code and
 * alarm byte, fills the value labels and hands the link kJobReset. ResetRadioSystem then sends the
 * characteristics parsed from those labels and frees the sensors and keyfobs, plus the keypads and
 * relays when the firmware version allows.
 */
#include "radio/f_FSettings.h"

#include <exception>
#include <vector>

#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "device/ValueForm.h"
#include "link/xModem.h"
#include "pages/CheckedExchange.h"
#include "radio/KeyfobWire.h"
#include "radio/RadioExchange.h"
#include "radio/SensorWire.h"
#include "radio/SlotEnrolmentLook.h"
#include "radio/f_Bibelot.h"
#include "radio/f_Radio.h"
#include "radio/f_RadioReleAll.h"
#include "radio/keyboard.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении характеристик радиосистемы!";
constexpr const char* kWriteError = "Ошибка при записи характеристик радиосистемы!";
constexpr const char* kResetError = "Ошибка при изменении настроек радиосистемы!";
constexpr const char* kFirstQuestion = "После сброса необходимо заново\n\rнастраивать радиосистему.";
constexpr const char* kSecondQuestion =
    "Вы уверены, что хотите изменить настройки?\n\rПри этом будут удалены все датчики из памяти панели.";
constexpr const char* kOn = "   включена";
constexpr const char* kOff = "   выключена";
constexpr const char* kBlanks = "   ";
// The panel counts these periods in half-seconds: a raw 0x00F0 = 240 is 2 minutes.
constexpr int kHalfSecondsPerMinute = 120;
// Number of cbF items. The "+q" value is the item plus one, so 1..6.
constexpr int kRepeatItems = 6;
// The battery report days offered, from 1 to 14.
constexpr int kReportDays = 14;

// The value labels: what the characteristics are, as read or as the last reset sent them.
constexpr const char* kValueLabels[] = {"rlbI", "rlbRT", "rlbRN", "rlbRC"};

Control& AddList(FormModel& form, const std::string& name, std::vector<std::string> items)
{
    // The first item becomes both the text and the default, so items must not be empty; the list
    // starts at index 0.
    Control& list = form.add(name, ControlKind::ComboBox, items.front(), items.front());
    list.items = std::move(items);
    list.index = 0;
    return list;
}

std::vector<std::string> Numbers(int from, int to)
{
    std::vector<std::string> items;
    for (int n = from; n <= to; ++n)
        items.push_back(std::to_string(n));
    return items;
}

// One or two hexadecimal digits: the radio channel.
bool IsChannel(const std::string& value)
{
    // A channel answer may be one or two hex digits, for example "A" or "1F".
    return HexForm(1)(value) || HexForm(2)(value);
}

// A write the panel must accept: refused or unanswered, its control turns red and the command is
// named among the page's failures.
bool SendChecked(TDevVeltra& device, const std::string& command, const ControlRef& mark)
{
    std::string value;
    // Only a refused answer names the command through NoteFailed; an unanswered one just returns
    // false.
    if (!QueryMarked(device, command, mark, value)) {
        if (Refused(value))
            device.NoteFailed(command);
        return false;
    }
    device.MarkConfirmed(mark);
    return true;
}

} // namespace

TformFSettings::TformFSettings(TDevVeltra& device)
    : TformIncl("formFSettings", page_id::kRadioSettings, "Частотные настройки"), device_(device),
      random_(SeededRandomSource())
{
    // The value labels show what the last reset sent, so the settings file keeps them.
    stateOptions_.styledLabelCaptions = true;

    form_.add("RzGroupBox1", ControlKind::GroupBox, "Характеристики радиосистемы");
    form_.add("lbI", ControlKind::Label, "   Индикация датчиков при тревоге");
    form_.add("rlbI", ControlKind::StyledLabel);
    form_.add("lbRT", ControlKind::Label, "   Период автотестов датчиков");
    form_.add("rlbRT", ControlKind::StyledLabel);
    form_.add("lbRN", ControlKind::Label, "   Период передачи тревожных сообщений         датчиками");
    form_.add("rlbRN", ControlKind::StyledLabel);
    form_.add("lbRC", ControlKind::Label, "   Номер канала радиопередачи");
    form_.add("rlbRC", ControlKind::StyledLabel);

    form_.add("lbF", ControlKind::Label, "   Период формирования повторной тревоги      автотест не прошел");
    // Items 0..5 are sent as "+q" values 1..6.
    AddList(form_, "cbF", {"4 часа", "8 часов", "12 часов", "16 часов", "20 часов", "24 часа"});
    form_.add("RzLabel3", ControlKind::Label,
              "  Период повторного формирования                   сообщения “Разряд батареи радиодатчика”    "
              "(дней)");
    // Item 0 is day 1, so a read posts days - 1.
    AddList(form_, "ComboBox2", Numbers(1, kReportDays));
    form_.add("RzLabel1", ControlKind::Label,
              "Сообщать о разряде батареи датчика  в указанное время (ЧЧ:ММ) ");
    // In the hour and minute lists the item index equals the number, which lets ReadFromDevice
    // post report.hour and report.minute directly as indices.
    AddList(form_, "HBox", Numbers(0, 23));
    AddList(form_, "MBox", Numbers(0, 59));

    // Usable once a connection is made.
    form_.add("btnClearSystem", ControlKind::Button, "Сбросить настройки").enabled = false;
    form_.add("lbNote", ControlKind::Label,
              "* Для изменения настроек панели нажмите кнопку сбросить настройки ");
    form_.setAction("btnClearSystem", [this] { RequestReset(); });

    // Accepting the dialog fills the labels and queues the reset job; the job runs on the link
    // thread.
    dialog_.SetAccepted([this] { AcceptReset(); });
    device.RegisterJob(kJobReset, [this] { ResetRadioSystem(); });
}

void TformFSettings::SetConfirmation(std::function<bool(const std::string&, bool)> confirm)
{
    confirm_ = std::move(confirm);
}

void TformFSettings::SetRandomSource(RandomSource random)
{
    random_ = std::move(random);
}

std::string TformFSettings::SystemCode() const
{
    // Copied under the lock, because the read and the reset set code_ on the link thread.
    std::lock_guard lock(codeMutex_);
    return code_;
}

void TformFSettings::ClearForRead()
{
    TformIncl::ClearForRead();
    // Only the value labels are blanked; the lists keep their selection.
    for (const char* label : kValueLabels)
        form_.setText(label, "");
}

void TformFSettings::SetDefaults()
{
    TformIncl::SetDefaults();
    // The defaults select the first repeat period, one day, and 00:00.
    for (const char* list : {"cbF", "ComboBox2", "HBox", "MBox"})
        SelectComboItem(form_, list, 0);
}

void TformFSettings::ReadFromDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    TOutArray& queue = device.Queue();
    bool failed = false;
    // A marked query whose value must also decode; what does not keeps the field as it was.
    auto query = [&](const std::string& command, const char* mark, const ValueForm& form,
                     std::string& value) {
        if (device.abortState)
            return false;
        // The value form is checked before the value is used, so the ReadHex results below are
        // dereferenced without a further check.
        if (QueryMarked(device, command, Ref(mark), value) && form(value)) {
            device.MarkConfirmed(Ref(mark));
            return true;
        }
        device.MarkFailed(Ref(mark));
        failed = true;
        return false;
    };
    try {
        std::string value;
        if (query("+Ri", "lbI", HexForm(1), value))
            queue.PostText(Ref("rlbI"), value == "0" ? kOff : kOn);
        if (query("+Rt", "lbRT", HexForm(4), value))
            queue.PostText(Ref("rlbRT"), MinutesText(*ReadHex(value) / kHalfSecondsPerMinute));
        if (query("+Rn", "lbRN", HexForm(4), value))
            queue.PostText(Ref("rlbRN"), MinutesText(*ReadHex(value) / 2 / 60));
        if (!device.abortState) {
            // The code has no label, so a failure only sets failed.
            if (device.ReadValue("+Rk", value, HexForm(8)) && !Refused(value)) {
                std::lock_guard lock(codeMutex_);
                code_ = value;
            } else {
                failed = true;
            }
        }
        if (query("+Rc", "lbRC", IsChannel, value))
            queue.PostText(Ref("rlbRC"), kBlanks + std::to_string(*ReadHex(value)));
        // The "+Rp" value is discarded; only a failed read counts.
        if (!device.abortState && !device.ReadValue("+Rp", value))
            failed = true;
        const ValueForm repeat = [](const std::string& v) {
            const auto n = ReadHex(v);
            return HexForm(1)(v) && *n >= 1 && *n <= kRepeatItems;
        };
        // Accepted only as a hex digit from 1 to kRepeatItems, and posted as the item value - 1.
        if (query("+q", "lbF", repeat, value))
            queue.PostInt(Ref("cbF"), *ReadHex(value) - 1);
        // The return to working mode sits between these queries; its failure counts as a failed
        // read.
        if (!device.abortState && !ReturnToWorkingMode(device))
            failed = true;
        // The "+Ra" value is also read only for its success.
        if (!device.abortState && !device.ReadValue("+Ra", value))
            failed = true;
        // Six hex digits carry the minute, the hour and the days together.
        const ValueForm schedule = [](const std::string& v) { return HexForm(6)(v); };
        if (query("+du", "RzLabel1", schedule, value)) {
            const BatteryReport report = *DecodeBatteryReport(value);
            queue.PostInt(Ref("MBox"), report.minute);
            queue.PostInt(Ref("HBox"), report.hour);
            queue.PostInt(Ref("ComboBox2"), report.days - 1);
            // RzLabel3, the days label, shares the outcome of the single "+du" query.
            device.MarkConfirmed(Ref("RzLabel3"));
        } else {
            device.MarkFailed(Ref("RzLabel3"));
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // One error line per read, however many fields failed.
    if (failed)
        device.Log(kReadError);
}

void TformFSettings::WriteToDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    bool failed = false;
    try {
        const int repeat = form_.index("cbF");
        // An out-of-range selection, such as -1 for none, is sent as item 0, which is value 1.
        const int item = repeat >= 0 && repeat < kRepeatItems ? repeat : 0;
        failed |= !SendChecked(device, "+q=" + WriteHex(static_cast<std::uint32_t>(item + 1), 1), Ref("lbF"));
        // An abort after the first command skips the schedule.
        if (!device.abortState) {
            const std::string command =
                "+du=" + EncodeBatteryReport(form_.text("MBox"), form_.text("HBox"), form_.text("ComboBox2"));
            // Both fields travel in this one value: each label says what became of it.
            const bool written = SendChecked(device, command, Ref("RzLabel1"));
            if (written)
                device.MarkConfirmed(Ref("RzLabel3"));
            else
                device.MarkFailed(Ref("RzLabel3"));
            failed |= !written;
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        device.Log(kWriteError);
}

void TformFSettings::RequestReset()
{
    if (!device_.Link() || !confirm_)
        return;
    // Both questions must be answered yes, the second flagged as a warning. A no to the first
    // skips the second.
    if (!confirm_(kFirstQuestion, false) || !confirm_(kSecondQuestion, true))
        return;
    dialog_.Show(random_);
}

void TformFSettings::AcceptReset()
{
    {
        // Drawn under the lock because ResetCharacteristics copies both values on the link thread.
        std::lock_guard lock(codeMutex_);
        code_ = NewRadioSystemCode(random_);
        // The modulo keeps the byte below 255, which is written as two hex digits.
        alarmByte_ = WriteHex(random_(255) % 255, 2);
    }
    // The labels take the dialog's choices, padded like read values. ResetCharacteristics parses
    // them back, so they are the only record of what the reset sends.
    form_.setText("rlbI", kBlanks + dialog_.IndicationText());
    form_.setText("rlbRT", kBlanks + dialog_.SelfTestText());
    form_.setText("rlbRN", kBlanks + dialog_.AlarmPeriodText());
    form_.setText("rlbRC", kBlanks + dialog_.ChannelText());
    // Without a link the labels stay changed but no reset runs.
    if (TModem* link = device_.Link())
        link->SetJob(kJobReset);
}

void TformFSettings::ResetRadioSystem()
{
    TDevVeltra& device = device_;
    // Commands stay locked for the whole reset. The catch falls through to the unlock, so an
    // exception also releases them.
    device.LockCommands();
    // Cleared so that an earlier cancel does not stop the reset at once.
    device.abortState = false;
    bool failed = false;
    try {
        failed |= !ResetCharacteristics(device);
        TOutArray& queue = device.Queue();
        const PageDirectory& pages = device.Pages();
        // Builds each slot's free command: sensor slot 3 gives "+z", HexByte(3), "=", HexByte(3)
        // and "FFFFF".
        auto freeRecord = [](char kind, const std::string& freeTail) {
            return [kind, freeTail](int slot) {
                return std::string("+") + kind + HexByte(slot) + "=" + HexByte(slot) + freeTail;
            };
        };
        // For each freed sensor row, the sensors page has its type field blanked, its three lists
        // reset to item 0 and its button shown as free.
        failed |= !FreeEach(device, kSensorSlots, freeRecord('z', "FFFFF"), [&](int row) {
            queue.PostText(pages.Control(page_id::kRadioSensors, TformRadio::TypeFieldName(row)), "");
            for (const std::string& list : {TformRadio::PartitionListName(row),
                                            TformRadio::DelayListName(row), TformRadio::ZoneListName(row)})
                queue.PostInt(pages.Control(page_id::kRadioSensors, list), 0);
            queue.PostText(pages.Control(page_id::kRadioSensors, TformRadio::ButtonName(row)),
                           SlotCaptionCommand(false));
        });
        // Keyfob rows are cleared on the keyfob page as PostFreed does, boxes first and then the
        // caption.
        failed |= !FreeEach(device, kKeyfobSlots, freeRecord('b', "FF"), [&](int slot) {
            for (int p = 1; p <= TformBibelot::kPartitions; ++p)
                queue.PostBool(pages.Control(page_id::kKeyfobs, TformBibelot::PartitionBoxName(slot, p)),
                               false);
            queue.PostText(pages.Control(page_id::kKeyfobs, TformBibelot::ButtonName(slot)),
                           SlotCaptionCommand(false));
        });
        const int version = device.publishedVersion;
        // Keypads are freed only above version 32, with "+L" numbered from 0 and the value 6.
        if (version > kLastVersionWithoutKeypads)
            failed |= !FreeEach(
                device, TForm6::kSlots, [](int slot) { return "+L" + std::to_string(slot - 1) + "=6"; },
                [&device](int slot) { TForm6::PostSlot(device, slot, false); });
        if (version > kLastVersionWithoutRelays)
            failed |= !DeleteRelays(device);
        if (!device.abortState && !ReturnToWorkingMode(device))
            failed = true;
        // An abort at any point counts as failure, even if every command that was sent was
        // accepted.
        failed |= device.abortState.load();
    } catch (const std::exception&) {
        failed = true;
    }
    // The reset erased every enrolled device: the installer is told in a message box either way.
    const std::string outcome =
        failed
            ? std::string(kResetError) + " Не все команды сброса подтверждены панелью, подробности в журнале."
            : "Радиосистема сброшена: записаны новые характеристики, все радиоустройства удалены из памяти "
              "панели";
    // On failure the log gets the short error text and on success the full outcome; the notice
    // always gets the full text.
    device.Log(failed ? kResetError : outcome);
    device.Queue().PostNotice(outcome);
    device.UnlockCommands();
}

bool TformFSettings::ResetCharacteristics(TDevVeltra& device)
{
    std::string code, alarmByte;
    {
        std::lock_guard lock(codeMutex_);
        // Copied under the lock and then used without it during the exchanges.
        code = code_;
        alarmByte = alarmByte_;
    }
    // Turns a label number back into half-seconds: 2 minutes gives 240, written as four hex
    // digits. A label with no number sends 0.
    auto minutes = [this](const char* label) {
        return WriteHex(FirstNumberIn(form_.text(label)).value_or(0) * kHalfSecondsPerMinute, 4);
    };
    // A channel label with no number falls back to 1. The channel gets a "0" prefix, so 5 goes as
    // "+Rc=05".
    const auto channel = FirstNumberIn(form_.text("rlbRC"));
    const std::pair<std::string, const char*> steps[] = {
        {"+Ri=" + std::string(form_.text("rlbI") == kOn ? "1" : "0"), "lbI"},
        {"+Rt=" + minutes("rlbRT"), "lbRT"},
        {"+Rn=" + minutes("rlbRN"), "lbRN"},
        {"+Rk=" + code, nullptr},
        {"+Rc=0" + std::to_string(channel.value_or(1)), "lbRC"},
        {"+Rp=8", nullptr},
        {"+Ra=" + alarmByte, nullptr},
    };
    // Steps with a null label send with an empty ControlRef.
    bool written = true;
    // Each step is tried while the line holds; a refused one is marked and the reset goes on.
    for (const auto& [command, label] : steps) {
        // An abort fails the step list and leaves the later steps unsent.
        if (device.abortState)
            return false;
        written &= SendChecked(device, command, label ? Ref(label) : ControlRef{});
    }
    return written;
}

bool TformFSettings::FreeEach(TDevVeltra& device, int count, const std::function<std::string(int slot)>& commandOf,
                              const std::function<void(int slot)>& postFreed)
{
    TModem* link = device.Link();
    // No link counts as a failure.
    if (!link)
        return false;
    bool freed = true;
    // Each slot's answer is waited for, so it cannot be taken for the answer of the next command.
    for (int slot = 1; slot <= count && !device.abortState; ++slot) {
        const std::string command = commandOf(slot);
        // Sent without waiting; CollectUntilOk then gathers the answer to this command.
        link->SendNoWait(command);
        const SliceWait wait = CollectUntilOk(device, command);
        if (wait == SliceWait::Accepted) {
            postFreed(slot);
            continue;
        }
        freed = false;
        // A stop ends the loop without naming the command. A refusal is named and logged, and the
        // loop goes on to the next slot.
        if (wait == SliceWait::Stopped)
            break;
        device.NoteFailed(command);
        device.Log(" # Панель не подтвердила команду " + command);
        // A panel that stays silent is not waited out once for every slot left.
        if (wait == SliceWait::TimedOut)
            break;
    }
    return freed;
}

bool TformFSettings::DeleteRelays(TDevVeltra& device)
{
    // The relay list page is optional. Without it the deletions still go out but nothing is shown.
    auto* relayList = dynamic_cast<TFormRadioReleAll*>(device.Pages().Find(page_id::kRelayList));
    bool deleted = true;
    for (int relay = 0; relay < kRelays && !device.abortState; ++relay) {
        // Relays are numbered from 0 in the command and from 1 on the page and in the log.
        const std::string command = "+dl" + std::to_string(relay);
        std::string value;
        // Success needs both a completed exchange and no refusal in the answer.
        if (device.Exchange(command, value, true, "OK", 6000, 3) && !Refused(value)) {
            if (relayList)
                relayList->ShowEnrolled(relay + 1, false);
            continue;
        }
        deleted = false;
        // Only a refusal is named among the failures; every failed relay is logged and the loop
        // goes on.
        if (Refused(value))
            device.NoteFailed(command);
        device.Log("Радиореле " + std::to_string(relay + 1) + " не было удалено");
    }
    return deleted;
}

} // namespace nvx
