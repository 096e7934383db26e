/*
 * Partitions settings page: a grid of per-partition rows (state, quick arming, empty-log wait,
 * siren, OK2, 24-hour, fire, exit delay, row number, fire possibility), plus exit-button, siren
 * and fire groups. On the link thread it reads these from the panel with "+p", "+x", "+CA", "+y",
 * "+yc", "+ym", "+da", "+dn" and "+ds", posting values to the device queue and marking column
 * labels confirmed or failed, then writes them back the same way. Outside whole-device runs it
 * also drives the radio sensor, wired loop, code and keyfob pages around its own exchange. On the
 * interface thread, checkbox changes pass through lastChecked_ to rules that keep the fire and
 * 24-hour flags exclusive and push their effects into those other pages; LoadState switches the
 * rules on.
 */
#include "pages/f_Razd.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "device/ValueForm.h"
#include "pages/CheckedExchange.h"
#include "pages/RazdWire.h"
#include "pages/f_Keys.h"
#include "radio/f_Bibelot.h"
#include "radio/f_Radio.h"
#include "pages/f_Shleif.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении настроек разделов!";
constexpr const char* kWriteError = "Ошибка при записи настроек разделов!";
constexpr const char* kDisarmed = "Снято";
constexpr const char* kArmed = "Под охраной";
constexpr const char* kAlarmOccurred = "Была тревога";
// Indexed by a partition record's state: 0 disarmed, 1 armed, 2 alarm occurred; RecordToSend and
// GuardedStateText use the same numbering.
constexpr const char* kStateTexts[] = {kDisarmed, kArmed, kAlarmOccurred};
// Timeout and attempt count for the exchanges made through the ask and send helpers.
constexpr std::uint32_t kTimeoutMs = 6000;
constexpr int kAttempts = 3;
// Firmware from this version on knows the fire-possibility flags, the fire threshold and the
// fire siren modes.
constexpr int kFirstFireVersion = 30;
// Row labels of the four siren modes, indexed 0 to 3; mode 3 is the default in every column.
constexpr const char* kSirenModeRows[] = {"Выключена", "Работает с частотой 1Гц", "Работает с частотой 0,5 Гц",
                                          "Включена"};
// Column prefixes of the siren-mode buttons in "+ym" order: fire, fire possibility, burglary.
constexpr const char* kSirenColumns[] = {"rb1", "rb2", "rb3"};

// Builds a control name from a prefix and a one-based number, e.g. "etState" and 3 give
// "etState3".
std::string Numbered(const char* prefix, int n)
{
    return prefix + std::to_string(n);
}

// Column is 0 to 2 and mode 0 to 3, while button names count modes from 1: column 1, mode 2 gives
// "rb2" + "3" = "rb23".
std::string SirenButton(int column, int mode)
{
    return kSirenColumns[column] + std::to_string(mode + 1);
}

// A value that cannot be decoded ends the operation with its log message.
struct Undecodable : std::runtime_error {
    // Caught as std::exception by ReadPartitionSettings and WritePartitionSettings, which turn it
    // into their one log line.
    Undecodable() : std::runtime_error("undecodable value") {}
};

// Decodes hexadecimal text, turning a value ReadHex cannot read into Undecodable instead of a
// silent zero.
unsigned HexOrThrow(const std::string& value)
{
    const auto number = ReadHex(value);
    if (!number)
        throw Undecodable();
    return *number;
}

}  // namespace

// Per-partition control names; each takes a one-based partition number, so StateName(2) is
// "etState2" and Ok2Name(2) is "ko2".
std::string TformRazd::StateName(int p) { return Numbered("etState", p); }
std::string TformRazd::QuickName(int p) { return Numbered("cbQuick1", p); }
std::string TformRazd::Quick2Name(int p) { return Numbered("cbQuick2", p); }
std::string TformRazd::EmptyLogName(int p) { return Numbered("cbEmpty", p); }
std::string TformRazd::SirenName(int p) { return Numbered("cbSiren", p); }
std::string TformRazd::Ok2Name(int p) { return Numbered("ko", p); }
std::string TformRazd::TwentyFourHourName(int p) { return Numbered("cb24h", p); }
std::string TformRazd::FireName(int p) { return Numbered("cbFire", p); }
std::string TformRazd::ExitDelayName(int p) { return Numbered("meIN", p); }
std::string TformRazd::RowNumberName(int p) { return Numbered("cbR", p); }
std::string TformRazd::FirePossibilityName(int p) { return Numbered("pp", p); }
std::string TformRazd::ExitButtonName(int p) { return Numbered("CheckBox", p); }

// Every optional column is created hidden; ApplyProgramSwitches decides which ones are shown.
TformRazd::TformRazd(TDevVeltra& device)
    : TformIncl("formRazd", page_id::kPartitions, "Настройка разделов"), device_(device)
{
    form_.add("lbColPartition", ControlKind::Label, "Раздел");
    form_.add("lbColState", ControlKind::Label, "Состояние");
    form_.add("lbColQuick1", ControlKind::Label, "Быстрая постановка").visible = false;
    form_.add("lbColQuick2", ControlKind::Label, "Быстрая постановка2").visible = false;
    form_.add("lbColEmpty", ControlKind::Label, "Ожидание пустого журнала").visible = false;
    form_.add("lbColSiren", ControlKind::Label, "Сирена, зуммер");
    form_.add("lbColOk2", ControlKind::Label, "OK2");
    form_.add("lbCol24h", ControlKind::Label, "24 часа");
    form_.add("lbColFire", ControlKind::Label, "Пожарный").visible = false;
    form_.add("lbColExit", ControlKind::Label, "Задержка на выход (сек.)");
    form_.add("lbColNumber", ControlKind::Label, "№ раздела").visible = false;
    form_.add("lbColPF", ControlKind::Label, "Возможность пожара").visible = false;
    for (int p = 1; p <= kPartitions; ++p) {
        form_.add(Numbered("lbRow", p), ControlKind::Label, std::to_string(p));
        form_.add(StateName(p), ControlKind::Edit, kDisarmed, kDisarmed);
        form_.add(QuickName(p), ControlKind::CheckBox, {}, "false").visible = false;
        form_.add(Quick2Name(p), ControlKind::CheckBox, {}, "false").visible = false;
        form_.add(EmptyLogName(p), ControlKind::CheckBox, {}, "false").visible = false;
        form_.add(SirenName(p), ControlKind::CheckBox, {}, "false");
        form_.add(Ok2Name(p), ControlKind::CheckBox, {}, "false");
        form_.add(TwentyFourHourName(p), ControlKind::CheckBox, {}, "false");
        form_.add(FireName(p), ControlKind::CheckBox, {}, "false").visible = false;
        // The exit delay is three digits, normalised by NormaliseExitDelay whenever it changes.
        form_.add(ExitDelayName(p), ControlKind::MaskEdit, "000", "000").maxLength = 3;
        Control& number = form_.add(RowNumberName(p), ControlKind::ComboBox, std::to_string(p), std::to_string(p));
        for (int n = 1; n <= kPartitions; ++n)
            number.items.push_back(std::to_string(n));
        // Row p starts with item p - 1 selected, so each row shows its own number.
        number.index = p - 1;
        number.visible = false;
        form_.add(FirePossibilityName(p), ControlKind::CheckBox, {}, "false").visible = false;
    }

    form_.add("lca", ControlKind::Label, "Количество событий по разделу");
    form_.add("eca", ControlKind::Edit, "010", "010").maxLength = 3;
    form_.add("cbWithoutLimit", ControlKind::CheckBox, {}, "false");
    form_.add("lbWithoutLimit", ControlKind::Label, "Количество событий по разделу без ограничений");

    form_.add("gbExit", ControlKind::GroupBox, "Разделы, управляемые кнопкой «ВЫХОД»");
    for (int p = 1; p <= kPartitions; ++p)
        form_.add(ExitButtonName(p), ControlKind::CheckBox, std::to_string(p), "false");

    form_.add("gbSiren", ControlKind::GroupBox, "Сирена и зуммер");
    form_.add("lbSyr", ControlKind::Label, "Длительность сирены и зуммера (сек.)");
    form_.add("etSyr", ControlKind::Edit, "030", "030").maxLength = 3;
    form_.add("cbSyr1", ControlKind::CheckBox);  // no default: the defaults leave it as it is
    form_.add("lbSyr1", ControlKind::Label, "Выключать сирену кнопкой «Отмена»");
    form_.add("lbs", ControlKind::Label, "Охранная\nтревога");
    form_.add("Label8", ControlKind::Label, "Возможность\nпожара");
    form_.add("Label9", ControlKind::Label, "Пожар");
    // Mode labels on the rows; the buttons below form a 3-by-4 grid of columns by modes.
    for (int mode = 0; mode < 4; ++mode)
        form_.add(Numbered("lbSirenMode", mode), ControlKind::Label, kSirenModeRows[mode]);
    for (int column = 0; column < 3; ++column)
        for (int mode = 0; mode < 4; ++mode) {
            const bool on = mode == 3;
            Control& button = form_.add(SirenButton(column, mode), ControlKind::RadioButton, {}, on ? "true" : "false");
            // Sharing the column prefix as a group makes each column a single choice, with mode 3
            // checked at first.
            button.group = kSirenColumns[column];
            button.checked = on;
        }

    form_.add("gbFire", ControlKind::GroupBox, "Настройки пожарного раздела");
    form_.add("Label6", ControlKind::Label, "Минимальное количество сработавших датчиков");
    form_.add("MaskEdit1", ControlKind::MaskEdit, "01", "01").maxLength = 2;
    form_.add("lbFireNote1", ControlKind::Label,
              "* «Возможность пожара»: сработал один датчик пожарного раздела.");
    form_.add("lbFireNote2", ControlKind::Label,
              "* «Пожар»: сработало не менее заданного количества датчиков пожарного раздела.");

    Control& warning = form_.add("pnlWarning", ControlKind::Panel,
                                 "Если время задержки на выход по разделу менее 120сек., то датчики, приведенные в "
                                 "состояние тревога во время выхода с объекта, не успеют прислать восстановление "
                                 "тревоги и после постановки раздела под охрану будут сформированы тревоги по данным "
                                 "датчикам.");
    // Stays hidden until UpdateWarning finds an exit delay that ExitDelayTooShort reports.
    warning.visible = false;
    form_.add("lbNote1", ControlKind::Label,
              "* если длительность сирены установлена равной 255 сек., то сирена будет работать до снятия раздела "
              "с охраны.");
    form_.add("lbNote2", ControlKind::Label, "* 24-часовой раздел не будет иметь кода постановки/снятия.");

    // Seeds lastChecked_ with every checkbox's current state, so OnChanged can drop notifications
    // that do not actually change a check.
    for (const std::string& name : form_.names())
        if (form_.get(name).kind == ControlKind::CheckBox)
            lastChecked_[name] = form_.checked(name);
    // The destructor removes this subscription, so the callback never reaches a destroyed page.
    subscription_ = form_.subscribe([this](const std::string& name) { OnChanged(name); });
}

TformRazd::~TformRazd()
{
    form_.unsubscribe(subscription_);
}

// ---- reading and writing (link thread) ----

void TformRazd::ReadFromDevice(TDevVeltra& device)
{
    // When AllPages is set only this page's settings are read; otherwise the radio sensors, loop
    // thresholds and parameters, and codes are read after it, in that order.
    ReadPartitionSettings(device);
    if (device.AllPages())
        return;
    if (auto* radio = dynamic_cast<TformRadio*>(device.Pages().Find(page_id::kRadioSensors)))
        radio->ReadSensors(device);
    if (auto* loops = dynamic_cast<TformShleif*>(device.Pages().Find(page_id::kWiredLoops))) {
        loops->ReadLoopThresholds(device);
        loops->ReadLoopParameters(device);
    }
    if (auto* codes = dynamic_cast<TformKeys*>(device.Pages().Find(page_id::kCodes)))
        codes->ReadCodes(device);
}

void TformRazd::WriteToDevice(TDevVeltra& device)
{
    // Order on a single-page write: radio sensors, then the partition settings, then loop
    // thresholds and parameters, then codes; with AllPages set only the partition settings go.
    auto* loops = dynamic_cast<TformShleif*>(device.Pages().Find(page_id::kWiredLoops));
    if (!device.AllPages())
        if (auto* radio = dynamic_cast<TformRadio*>(device.Pages().Find(page_id::kRadioSensors)))
            radio->WriteSensors(device);
    WritePartitionSettings(device);
    if (!device.AllPages() && loops) {
        loops->WriteLoopThresholds(device);
        loops->WriteLoopParameters(device);
    }
    if (!device.AllPages())
        if (auto* codes = dynamic_cast<TformKeys*>(device.Pages().Find(page_id::kCodes)))
            codes->WriteCodes(device);
}

void TformRazd::ReadPartitionSettings(TDevVeltra& device)
{
    // A stopped link reads nothing and logs nothing.
    if (device.abortState)
        return;
    // Any exception, Undecodable or otherwise, ends the read with one log line; whatever was
    // already posted to the queue stays.
    try {
        ReadSettings(device);
    } catch (const std::exception&) {
        device.Log(kReadError);
    }
}

void TformRazd::ReadSettings(TDevVeltra& device)
{
    TOutArray& queue = device.Queue();
    // A value not of its form is retried; after the attempts the columns it fills turn red and the
    // read is reported, their controls keeping what they held.
    bool whole = true;
    // Exchanges one command whose answer must match `form`; on failure the given column labels
    // turn red and the whole read counts as incomplete.
    auto ask = [&](const std::string& command, std::string& value, const ValueForm& form,
                   std::initializer_list<const char*> labels) {
        if (device.Exchange(command, value, true, "OK", kTimeoutMs, kAttempts, form))
            return true;
        for (const char* label : labels)
            device.MarkFailed(Ref(label));
        whole = false;
        return false;
    };
    // Marks labels failed for reads that do not go through ask, with the same effect on `whole`.
    auto fails = [&](std::initializer_list<const char*> labels) {
        for (const char* label : labels)
            device.MarkFailed(Ref(label));
        whole = false;
    };
    // An answer to "+p" counts as well-formed only if it decodes into partition records.
    const ValueForm partitions = [](const std::string& v) { return DecodePartitions(v).has_value(); };
    std::string value;

    if (ask("+p", value, partitions, {"lbColState", "lbColSiren", "lbCol24h", "lbColFire", "lbColExit"})) {
        const auto records = DecodePartitions(value);
        // The form check already decoded this answer, so a failure here would mean the two
        // decodings disagree.
        if (!records)
            throw Undecodable();
        for (int p = 1; p <= kPartitions; ++p) {
            const PartitionRecord& record = (*records)[static_cast<std::size_t>(p - 1)];
            // Kept so a later write can tell an armed partition from one that has had an alarm.
            lastState_[static_cast<std::size_t>(p - 1)] = record.state;
            queue.PostText(Ref(StateName(p)), kStateTexts[record.state]);
            queue.PostBool(Ref(QuickName(p)), record.quick);
            queue.PostBool(Ref(Quick2Name(p)), record.quick2);
            queue.PostBool(Ref(EmptyLogName(p)), record.waitEmptyLog);
            queue.PostBool(Ref(SirenName(p)), record.siren);
            queue.PostBool(Ref(TwentyFourHourName(p)), record.twentyFourHour);
            queue.PostBool(Ref(FireName(p)), record.fire);
            queue.PostText(Ref(ExitDelayName(p)), NormaliseExitDelay(std::to_string(record.exitDelay)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // Each later step re-checks abortState, so a stop between commands sends nothing more.
    if (!device.abortState &&
        ask("+x", value, HexForm(2),
            {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})) {
        // The answer is two hexadecimal digits with one bit per partition.
        const PartitionFlags exits = DecodePartitionBits(static_cast<std::uint8_t>(HexOrThrow(value)));
        for (int p = 1; p <= kPartitions; ++p) {
            const bool on = exits[static_cast<std::size_t>(p - 1)];
            queue.PostBool(Ref(ExitButtonName(p)), on);
            if (on)
                queue.PostText(Ref(ExitButtonName(p)), "enabletrue");
        }
    }

    // A count of 0 means no limit: it checks cbWithoutLimit and leaves eca as it was; a nonzero
    // count is shown in eca and also confirms the lca label.
    if (device.ReadValue("+CA", value)) {
        const unsigned count = HexOrThrow(value);
        queue.PostBool(Ref("cbWithoutLimit"), count == 0);
        if (count != 0) {
            queue.PostText(Ref("eca"), std::to_string(count));
            device.MarkConfirmed(Ref("lca"));
        }
        device.MarkConfirmed(Ref("lbWithoutLimit"));
    } else {
        fails({"lbWithoutLimit", "lca"});
    }

    // An empty answer leaves the siren duration field as it was.
    if (!device.abortState && device.ExchangeMarked("+y", Ref("lbSyr"), value) && !value.empty())
        queue.PostText(Ref("etSyr"), std::to_string(HexOrThrow(value)));

    // Only the answer "1" checks the box; any other non-empty answer clears it.
    if (!device.abortState && device.ExchangeMarked("+yc", Ref("lbSyr1"), value) && !value.empty())
        queue.PostBool(Ref("cbSyr1"), value == "1");

    // The fire and fire-possibility column labels follow the mark of the "+ym" exchange.
    const bool modesArrived = device.ExchangeMarked("+ym", Ref("lbs"), value);
    for (const char* label : {"Label8", "Label9"}) {
        if (modesArrived)
            device.MarkConfirmed(Ref(label));
        else
            device.MarkFailed(Ref(label));
    }
    // Without decodable modes the read ends here: "+da" and the fire settings are not asked, and
    // failures recorded so far are not rethrown.
    const auto modes = modesArrived ? DecodeSirenModes(value) : std::nullopt;
    if (!modes)
        return;
    // A negative mode leaves that column's buttons as they were.
    for (int column = 0; column < 3; ++column)
        if (const int mode = (*modes)[static_cast<std::size_t>(column)]; mode >= 0)
            queue.PostBool(Ref(SirenButton(column, mode)), true);

    // OK2 comes as one digit per partition.
    if (device.ReadValue("+da", value, DigitsForm(kPartitions))) {
        const PartitionFlags ok2 = DecodeOk2(value);
        for (int p = 1; p <= kPartitions; ++p)
            queue.PostBool(Ref(Ok2Name(p)), ok2[static_cast<std::size_t>(p - 1)]);
    } else {
        fails({"lbColOk2"});
    }

    // Firmware below version 30 has no fire-possibility flags or threshold, so the read ends here,
    // still throwing if any earlier step failed.
    if (device.publishedVersion < kFirstFireVersion) {
        if (!whole)
            throw Undecodable();
        return;
    }
    if (ask("+dn", value, HexForm(2), {"lbColPF"})) {
        const PartitionFlags possible = DecodePartitionBits(static_cast<std::uint8_t>(HexOrThrow(value)));
        for (int p = 1; p <= kPartitions; ++p)
            queue.PostBool(Ref(FirePossibilityName(p)), possible[static_cast<std::size_t>(p - 1)]);
    }
    if (device.ExchangeMarked("+ds", Ref("Label6"), value))
        queue.PostText(Ref("MaskEdit1"), std::to_string(HexOrThrow(value)));
    else
        whole = false;
    // Throwing turns any failed column into the single kReadError log line in
    // ReadPartitionSettings.
    if (!whole)
        throw Undecodable();
}

void TformRazd::WritePartitionSettings(TDevVeltra& device)
{
    // Either a false result or an exception logs kWriteError once.
    bool failed = false;
    try {
        failed = !WriteSettings(device);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        device.Log(kWriteError);
}

bool TformRazd::WriteSettings(TDevVeltra& device)
{
    TOutArray& queue = device.Queue();
    // May be null; the keyfob steps below are then skipped.
    auto* keyfobs = dynamic_cast<TformBibelot*>(device.Pages().Find(page_id::kKeyfobs));
    // Hands CheckPartitions to device.Calls(), with LinkStopping as the condition to give up; it
    // runs before and after the write.
    auto checkKeyfobs = [&] {
        if (keyfobs)
            device.Calls().Call([keyfobs] { keyfobs->CheckPartitions(); }, [&device] { return device.LinkStopping(); });
    };
    // Succeeds only when the exchange succeeds and the answer is not a refusal.
    auto send = [&](const std::string& command) {
        std::string value;
        return device.Exchange(command, value, true, "OK", kTimeoutMs, kAttempts) && !Refused(value);
    };
    auto mark = [&](const char* label, bool confirmed) {
        if (confirmed)
            device.MarkConfirmed(Ref(label));
        else
            device.MarkFailed(Ref(label));
    };

    checkKeyfobs();
    // Before writing, each row-number combo is reset to its own row, matching the index each
    // record is sent with.
    for (int p = 1; p <= kPartitions; ++p)
        queue.PostInt(Ref(RowNumberName(p)), p - 1);

    // A stop returns true, so an aborted write logs no error.
    if (device.abortState)
        return true;
    // Unlimited sends "00"; otherwise the field's first number, cut to its low eight bits, goes as
    // two hexadecimal digits, e.g. 10 as "0A".
    const std::string count =
        form_.checked("cbWithoutLimit") ? "00" : WriteHex(FirstNumber(form_.text("eca")) & 0xFF, 2);
    const bool countTaken = device.WriteValue("+CA=" + count);
    mark("lbWithoutLimit", countTaken);
    mark("lca", countTaken);

    // Starts as true under a stop so the skipped siren writes do not count as failures.
    bool sirensTaken = device.abortState || device.WriteHexFromEdit(Ref("etSyr"), "+y=", 2, Ref("lbSyr"));

    if (!device.abortState) {
        sirensTaken =
            SendMarked(device, std::string("+yc=") + (form_.checked("cbSyr1") ? "1" : "0"), Ref("lbSyr1")) &&
            sirensTaken;
        // -1 stands for a column with no checked button.
        SirenModes modes{-1, -1, -1};
        for (int column = 0; column < 3; ++column)
            for (int mode = 0; mode < 4; ++mode)
                if (form_.checked(SirenButton(column, mode)))
                    modes[static_cast<std::size_t>(column)] = mode;
        const bool modesTaken = SendMarked(device, "+ym=" + EncodeSirenModes(modes), Ref("lbs"));
        mark("Label8", modesTaken);
        mark("Label9", modesTaken);
        sirensTaken = sirensTaken && modesTaken;
    }

    // Unlike the labelled settings, a partition record the panel did not take shows nowhere on
    // the page, so it is reported in the log.
    bool recordsTaken = true;
    // Stops at the first record the panel refuses; partition 3, for example, goes as "+p2="
    // followed by its encoded record.
    for (int p = 1; p <= kPartitions && recordsTaken; ++p)
        recordsTaken = send("+p" + WriteHex(static_cast<unsigned>(p - 1), 1) + "=" + EncodePartition(RecordToSend(p)));

    // After a stop only the record result decides the error log.
    if (device.abortState)
        return recordsTaken;
    PartitionFlags exits{};
    PartitionFlags ok2{};
    PartitionFlags possible{};
    for (int p = 1; p <= kPartitions; ++p) {
        exits[static_cast<std::size_t>(p - 1)] = form_.checked(ExitButtonName(p));
        ok2[static_cast<std::size_t>(p - 1)] = form_.checked(Ok2Name(p));
        possible[static_cast<std::size_t>(p - 1)] = form_.checked(FirePossibilityName(p));
    }
    // These columns carry no mark of their own on a read either: only a failure is shown.
    auto markIfFailed = [&](const std::string& control, bool taken) {
        if (!taken)
            device.MarkFailed(Ref(control));
    };
    // The write counts as whole only if every group of settings was taken.
    bool whole = recordsTaken && countTaken && sirensTaken;
    const bool exitsTaken = send("+x=" + WriteHex(EncodePartitionBits(exits), 2));
    for (int p = 1; p <= kPartitions; ++p)
        markIfFailed(ExitButtonName(p), exitsTaken);
    const bool ok2Taken = device.WriteValue("+da=" + EncodeOk2(ok2));
    markIfFailed("lbColOk2", ok2Taken);
    whole = whole && exitsTaken && ok2Taken;

    if (device.publishedVersion >= kFirstFireVersion) {
        // With the fire-possibility column hidden, zero is sent in place of the checked flags.
        const std::uint8_t byte = form_.visible("lbColPF") ? EncodePartitionBits(possible) : 0;
        const bool possibleTaken = send("+dn=" + WriteHex(byte, 2));
        markIfFailed("lbColPF", possibleTaken);
        // The threshold write is evaluated first, so it is sent even when earlier steps failed.
        whole = device.WriteHexFromEdit(Ref("MaskEdit1"), "+ds=", 2, Ref("Label6")) && whole && possibleTaken;
    }

    // Keyfobs are checked again and written only after all partition settings have gone.
    checkKeyfobs();
    if (keyfobs)
        keyfobs->WriteKeyfobs(device);
    return whole;
}

// Builds the record for row p from the form: the text "Снято" sends 0; any other text sends 2 if
// the last read state was 2, and 1 otherwise.
PartitionRecord TformRazd::RecordToSend(int p) const
{
    PartitionRecord record;
    const int last = lastState_[static_cast<std::size_t>(p - 1)];
    record.state = form_.text(StateName(p)) == kDisarmed ? 0 : last == 2 ? 2 : 1;
    // The panel's quick-arming and empty-log settings are fixed unless their columns are shown;
    // shown, they carry what the user chose.
    const bool chosen = form_.visible("lbColQuick1");
    record.quick = chosen ? form_.checked(QuickName(p)) : true;
    record.quick2 = chosen ? form_.checked(Quick2Name(p)) : true;
    record.waitEmptyLog = chosen ? form_.checked(EmptyLogName(p)) : false;
    record.siren = form_.checked(SirenName(p));
    record.twentyFourHour = form_.checked(TwentyFourHourName(p));
    record.fire = form_.checked(FireName(p));
    // The exit delay is normalised before being parsed, so the number sent matches what the field
    // would settle to.
    record.exitDelay = static_cast<int>(FieldNumber(NormaliseExitDelay(form_.text(ExitDelayName(p)))));
    record.index = p - 1;
    return record;
}

// ---- queries for the other pages ----

std::string TformRazd::ExitDelayText(int partition) const
{
    return form_.text(ExitDelayName(partition));
}

bool TformRazd::IsTwentyFourHour(int partition) const
{
    return form_.checked(TwentyFourHourName(partition));
}

bool TformRazd::IsFire(int partition) const
{
    return form_.checked(FireName(partition));
}

// ---- switches, state and defaults (interface thread) ----

void TformRazd::ApplyProgramSwitches(const IniFile& settings)
{
    // A column is shown only when its key in section "formRazd" reads "1"; a missing key counts as
    // "0".
    auto shown = [&](const char* key) { return settings.ReadString("formRazd", key, "0") == "1"; };
    const bool quickEmpty = shown("showQuickEmpty");
    const bool firePossibility = shown("showPF");
    const bool fire = shown("showFire");
    const bool rowNumber = shown("showRazd");
    for (const char* heading : {"lbColQuick1", "lbColQuick2", "lbColEmpty"})
        form_.setVisible(heading, quickEmpty);
    form_.setVisible("lbColPF", firePossibility);
    form_.setVisible("lbColFire", fire);
    form_.setVisible("lbColNumber", rowNumber);
    for (int p = 1; p <= kPartitions; ++p) {
        form_.setVisible(QuickName(p), quickEmpty);
        form_.setVisible(Quick2Name(p), quickEmpty);
        form_.setVisible(EmptyLogName(p), quickEmpty);
        form_.setVisible(FirePossibilityName(p), firePossibility);
        form_.setVisible(FireName(p), fire);
        form_.setVisible(RowNumberName(p), rowNumber);
    }
}

// After the base class restores the controls, each partition keeps fire and 24-hour exclusive,
// with fire taking precedence, and its state shown as armed if either flag is set; only then are
// the rules switched on.
void TformRazd::LoadState(const IniFile& ini)
{
    TformIncl::LoadState(ini);
    for (int p = 1; p <= kPartitions; ++p) {
        const bool fire = IsFire(p);
        const bool twentyFourHour = IsTwentyFourHour(p);
        if (fire) {
            form_.setChecked(TwentyFourHourName(p), false);
            form_.setEnabled(TwentyFourHourName(p), false);
        } else if (twentyFourHour) {
            form_.setChecked(FireName(p), false);
            form_.setEnabled(FireName(p), false);
        }
        form_.setText(StateName(p), fire || twentyFourHour ? kArmed : kDisarmed);
        ApplyExitDelayRule(p);
    }
    rulesActive_ = true;
}

// Before a read, unchecks the flags and re-enables those that rules may have disabled; the fire
// flag is unchecked but keeps its enabled state.
void TformRazd::ClearForRead()
{
    for (int p = 1; p <= kPartitions; ++p) {
        for (const std::string& name : {EmptyLogName(p), TwentyFourHourName(p), SirenName(p)}) {
            form_.setChecked(name, false);
            form_.setEnabled(name, true);
        }
        form_.setChecked(FireName(p), false);
        form_.setText(ExitDelayName(p), "000");
        ApplyExitDelayRule(p);
    }
}

// Fire flags can be enabled only when there is no loop page or its loops are resistive; each siren
// column returns to mode 3.
void TformRazd::SetDefaults()
{
    TformIncl::SetDefaults();
    auto* loops = dynamic_cast<TformShleif*>(device_.Pages().Find(page_id::kWiredLoops));
    ResetPartitionRows(!loops || loops->Resistive());
    if (loops)
        loops->ResetLoopRows();
    for (int column = 0; column < 3; ++column)
        form_.checkRadio(SirenButton(column, 3));
}

void TformRazd::ResetPartitionRows(bool resistiveLoops)
{
    for (int p = 1; p <= kPartitions; ++p) {
        form_.setText(StateName(p), kDisarmed);
        for (const std::string& name : {EmptyLogName(p), TwentyFourHourName(p), FireName(p), SirenName(p)}) {
            form_.setChecked(name, false);
            form_.setEnabled(name, true);
        }
        form_.setEnabled(FireName(p), resistiveLoops);
        form_.setText(ExitDelayName(p), "000");
        SelectComboItem(form_, RowNumberName(p), p - 1);
        ApplyExitDelayRule(p);
    }
}

// ---- page rules (interface thread) ----

void TformRazd::OnChanged(const std::string& name)
{
    if (name == form_.name()) {
        if (JustShown(name))
            PageShown();
        return;
    }
    // Checkbox notifications that do not change the check are dropped, so each rule runs once per
    // real change.
    if (auto last = lastChecked_.find(name); last != lastChecked_.end()) {
        const bool checked = form_.checked(name);
        if (checked == last->second)
            return;
        last->second = checked;
        CheckBoxChanged(name, checked);
        return;
    }
    // Each normaliser rewrites a field that is not in its settled form.
    if (name == "eca")
        Normalise(name, NormaliseEventCount);
    else if (name == "etSyr")
        Normalise(name, NormaliseSirenDuration);
    else if (name == "MaskEdit1")
        Normalise(name, NormaliseFireThreshold);
    else if (name.starts_with("meIN") && Normalise(name, NormaliseExitDelay)) {
        // Other pages and the warning are refreshed only once the exit delay text has settled.
        if (auto* loops = Loops())
            loops->RefreshExitDelays();
        UpdateWarning();
    }
}

// Returns false when the text had to be rewritten; the rewrite triggers a second pass that returns
// true.
bool TformRazd::Normalise(const std::string& name, std::string (*normalise)(const std::string&))
{
    const std::string text = form_.text(name);
    const std::string settled = normalise(text);
    if (settled == text)
        return true;
    form_.setText(name, settled);  // comes back here once more with the settled text
    return false;
}

void TformRazd::CheckBoxChanged(const std::string& name, bool checked)
{
    // A checked unlimited box disables the count field and its label.
    if (name == "cbWithoutLimit") {
        form_.setEnabled("eca", !checked);
        form_.setEnabled("lca", !checked);
        return;
    }
    for (int p = 1; p <= kPartitions; ++p) {
        if (name == FireName(p)) {
            // The fire rule runs only once LoadState has switched the rules on; 24-hour effects on
            // other pages run either way.
            if (rulesActive_) {
                FireRule(p, checked);
                CheckKeyfobs();
            }
            return;
        }
        if (name == TwentyFourHourName(p)) {
            if (rulesActive_)
                TwentyFourHourRule(p, checked);
            TwentyFourHourEffects(p, checked);
            CheckKeyfobs();
            return;
        }
    }
}

void TformRazd::FireRule(int p, bool on)
{
    const std::string twentyFourHour = TwentyFourHourName(p);
    const std::string emptyLog = EmptyLogName(p);
    if (on) {
        // The 24-hour flag goes first: its own rule shows "Снято", which the fire state replaces.
        form_.setChecked(twentyFourHour, false);
        form_.setEnabled(twentyFourHour, false);
        form_.setChecked(emptyLog, false);
        form_.setEnabled(emptyLog, false);
        // Shows armed, or alarm occurred if that was the last state read.
        form_.setText(StateName(p), GuardedStateText(p));
        form_.setText(ExitDelayName(p), "000");
    } else {
        form_.setEnabled(twentyFourHour, true);
        form_.setEnabled(emptyLog, true);
        form_.setChecked(emptyLog, false);
        form_.setText(StateName(p), kDisarmed);
    }
    ApplyExitDelayRule(p);
}

void TformRazd::TwentyFourHourRule(int p, bool on)
{
    if (on) {
        form_.setText(StateName(p), GuardedStateText(p));
        form_.setEnabled(FireName(p), false);
        form_.setChecked(Ok2Name(p), false);
        form_.setEnabled(Ok2Name(p), false);
        form_.setText(ExitDelayName(p), "000");
        // lbNote1 says 255 keeps the siren on until the partition is disarmed, and lbNote2 that a
        // 24-hour partition has no arming code, so 255 is lowered to 254.
        if (FieldNumber(form_.text("etSyr")) == 255)
            form_.setText("etSyr", "254");
    } else {
        form_.setEnabled(Ok2Name(p), true);
        form_.setText(StateName(p), kDisarmed);
        form_.setEnabled(FireName(p), true);
    }
    ApplyExitDelayRule(p);
}

void TformRazd::TwentyFourHourEffects(int p, bool on)
{
    // Radio sensors whose partition list is on partition p, where list index 0 means partition 1,
    // get their delay and zone lists set back to the first item.
    PageDirectory& pages = device_.Pages();
    if (IDevicePage* radio = pages.Find(page_id::kRadioSensors)) {
        FormModel& sensors = radio->Form();
        for (int row = 1; row <= TformRadio::kSlots; ++row) {
            const std::string partition = TformRadio::PartitionListName(row);
            if (!sensors.has(partition) || sensors.index(partition) + 1 != p)
                continue;
            for (const std::string& list : {TformRadio::DelayListName(row), TformRadio::ZoneListName(row)})
                if (sensors.has(list))
                    SelectComboItem(sensors, list, 0);
        }
    }
    if (auto* loops = Loops())
        loops->ApplyTwentyFourHour(p);
    if (auto* codes = dynamic_cast<TformKeys*>(pages.Find(page_id::kCodes)))
        codes->ApplyTwentyFourHour(p, on);
    // Keyfob partition boxes for p are unchecked and disabled while p is a 24-hour partition, and
    // re-enabled when it stops being one.
    if (IDevicePage* keyfobs = pages.Find(page_id::kKeyfobs)) {
        FormModel& boxes = keyfobs->Form();
        for (int slot = 1; slot <= TformBibelot::kSlots; ++slot) {
            const std::string box = TformBibelot::PartitionBoxName(slot, p);
            if (!boxes.has(box))
                continue;
            if (on)
                boxes.setChecked(box, false);
            boxes.setEnabled(box, !on);
        }
    }
}

void TformRazd::EnableFireFlags()
{
    for (int p = 1; p <= kPartitions; ++p)
        form_.setEnabled(FireName(p), true);
}

// Re-applies the fire or 24-hour rule to every flagged partition once the rules are on; the keyfob
// check runs either way.
void TformRazd::ApplyRules()
{
    if (rulesActive_)
        for (int p = 1; p <= kPartitions; ++p) {
            if (IsFire(p))
                FireRule(p, true);
            else if (IsTwentyFourHour(p))
                TwentyFourHourRule(p, true);
        }
    CheckKeyfobs();
}

// Fire features appear only from version 30 on; of the siren columns only the first two (fire,
// fire possibility) are hidden, and the burglary column stays visible.
void TformRazd::PageShown()
{
    const int version = device_.publishedVersion;
    const bool fireFeatures = version >= kFirstFireVersion;
    for (const char* name : {"gbFire", "Label6", "MaskEdit1", "lbFireNote1", "lbFireNote2", "Label8", "Label9"})
        form_.setVisible(name, fireFeatures);
    for (int column = 0; column < 2; ++column)
        for (int mode = 0; mode < 4; ++mode)
            form_.setVisible(SirenButton(column, mode), fireFeatures);
    CheckKeyfobs();
}

// Only a partition that is neither fire nor 24-hour has an editable exit delay.
void TformRazd::ApplyExitDelayRule(int p)
{
    form_.setEnabled(ExitDelayName(p), !IsFire(p) && !IsTwentyFourHour(p));
}

void TformRazd::UpdateWarning()
{
    bool tooShort = false;
    // A single partition with a too-short delay is enough to show the warning; visibility is set
    // only when it changes.
    for (int p = 1; p <= kPartitions; ++p)
        tooShort |= ExitDelayTooShort(form_.text(ExitDelayName(p)));
    if (form_.visible("pnlWarning") != tooShort)
        form_.setVisible("pnlWarning", tooShort);
}

void TformRazd::CheckKeyfobs()
{
    if (auto* keyfobs = dynamic_cast<TformBibelot*>(device_.Pages().Find(page_id::kKeyfobs)))
        keyfobs->CheckPartitions();
}

TformShleif* TformRazd::Loops() const
{
    return dynamic_cast<TformShleif*>(device_.Pages().Find(page_id::kWiredLoops));
}

// State 2 from the last read shows alarm occurred, any other state shows armed.
std::string TformRazd::GuardedStateText(int p) const
{
    return lastState_[static_cast<std::size_t>(p - 1)] == 2 ? kAlarmOccurred : kArmed;
}

}  // namespace nvx
