/*
 * Builds the system events page and runs its exchange with the panel. The constructor lays out the
 * autotest times, the additional period groups, the tamper, restart and mains settings. It then
 * records each setting's controls as last seen and subscribes to changes. On the link thread,
 * ReadSteps queries the settings in kSettings order, posts decoded values through the device queue
 * and marks each label confirmed or failed; a failed or undecodable read raises that setting's
 * unread flag, and WriteSteps then skips it and logs it. On the interface thread, OnChanged clears
 * a flag once a control really changes, normalises the delay and hours fields and shows the groups
 * that match the firmware version.
 */
#include "pages/f_ATests.h"

#include <cstdio>

#include "core/FormStore.h"
#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "pages/CheckedExchange.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении системных событий!";
constexpr const char* kWriteError = "Ошибка при записи системных событий!";
constexpr const char* kCount = "ComboBox1";
constexpr const char* kCountLabel = "Label1";
constexpr const char* kTimesLabel = "Label3";
constexpr const char* kHours = "caa";
constexpr const char* kHoursLabel = "laa";
constexpr const char* kDeltaHours = "DeltaHours";
constexpr const char* kDeltaMinutes = "DeltaMinuts";
constexpr const char* kDeltaHoursLabel = "Label5";
constexpr const char* kDeltaMinutesLabel = "Label6";
constexpr const char* kTamperOff = "CheckBox1";
constexpr const char* kTamperLabel = "Label4";
constexpr const char* kRestart = "cbRstEvent";
constexpr const char* kRestartLabel = "lRstEv";
constexpr const char* kMains = "cbVosst";
constexpr const char* kMainsLabel = "lbEvents";
constexpr const char* kDelay = "ewi";
constexpr const char* kDelayLabel = "lwi";
constexpr const char* kDefaultDelay = "15";
// The groups of each firmware generation.
constexpr const char* kHoursGroup[] = {"gbAA", kHoursLabel, kHours, "laaUnit"};
constexpr const char* kMinutesGroups[] = {"gbDelta", kDeltaHoursLabel, kDeltaHours, kDeltaMinutesLabel,
                                          kDeltaMinutes, "gbTamper", kTamperLabel, kTamperOff};

// The settings as the page reads them, with the controls that show each.
struct Setting {
    const char* command;
    std::initializer_list<const char*> controls;
};
// A setting's position in this table is its index into `unread_`, so the nine entries line up with
// the nine flags; a command missing here has no flag and is never skipped.
const Setting kSettings[] = {
    {"+AN", {kCount}},  {"+AH", {"cbH1", "cbH2", "cbH3"}}, {"+AM", {"cbM1", "cbM2", "cbM3"}},
    {"+AA", {kHours}},  {"+aa", {kDeltaHours, kDeltaMinutes}}, {"+dt", {kTamperOff}},
    {"+r", {kRestart}}, {"+PO", {kMains}},                   {"+WI", {kDelay}},
};

// Matches by exact command only, so "+WI" gives 8 but a full write such as "+AH2=07" gives -1;
// WriteSteps strips the index and value first.
int SettingIndex(const std::string& command)
{
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
        if (command == kSettings[i].command)
            return static_cast<int>(i);
    return -1;
}

// What a user's change alters: the text, the check and the chosen item.
std::string Seen(const FormModel& form, const std::string& name)
{
    const Control c = form.get(name);
    // The text, the check and the index are joined so that a change in any one of them makes the
    // string differ. Mark colours are left out. For example, text "15", unchecked, item 0 gives
    // "15\n00".
    return c.text + '\n' + (c.checked ? '1' : '0') + std::to_string(c.index);
}

std::string TwoDigits(int value)
{
    char buffer[16];
    // The +AH and +AM writes carry two digits, so `%02d` pads 7 to "07".
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

Control& Combo(FormModel& form, const std::string& name, int first, int last, int step = 1)
{
    // The first item serves as both the text and the default, and items run from first to last by
    // step. For example, 0 to 55 by 5 gives twelve items, so item index times five is the minutes.
    Control& combo = form.add(name, ControlKind::ComboBox, std::to_string(first), std::to_string(first));
    for (int item = first; item <= last; item += step)
        combo.items.push_back(std::to_string(item));
    combo.index = 0;
    return combo;
}

}  // namespace

std::string TformATests::HourName(int k) { return "cbH" + std::to_string(k); }
std::string TformATests::MinuteName(int k) { return "cbM" + std::to_string(k); }
std::string TformATests::HourLabelName(int k) { return "lbH" + std::to_string(k); }
std::string TformATests::MinuteLabelName(int k) { return "lbM" + std::to_string(k); }

TformATests::TformATests(TDevVeltra& device)
    : TformIncl("formATests", page_id::kSystemEvents, "Системные события"), device_(device)
{
    form_.add("gbAutotests", ControlKind::GroupBox, "Автотесты");
    form_.add(kCountLabel, ControlKind::Label, "Автотесты");
    Control& count = form_.add(kCount, ControlKind::ComboBox, "Нет", "Нет");
    // The item index is the number of autotests, 0 to 3, which is what "+AN" reads and writes.
    count.items = {"Нет", "Один", "Два", "Три"};
    count.index = 0;
    form_.add(kTimesLabel, ControlKind::Label, "Время автотестов (часы : минуты)");
    for (int k = 1; k <= kAutotests; ++k) {
        form_.add(HourLabelName(k), ControlKind::Label, "Автотест " + std::to_string(k));
        Combo(form_, HourName(k), 0, 23);
        form_.add(MinuteLabelName(k), ControlKind::Label, ":");
        Combo(form_, MinuteName(k), 0, 59);
    }

    form_.add("gbAA", ControlKind::GroupBox, "Дополнительный автотест");
    form_.add(kHoursLabel, ControlKind::Label, "Период автотеста");
    // The period is typed as up to three digits; OnChanged and WriteSteps pass it through
    // NormaliseAutotestHours.
    form_.add(kHours, ControlKind::Edit, "0", "0").maxLength = 3;
    form_.add("laaUnit", ControlKind::Label, "ч.");
    form_.add("gbDelta", ControlKind::GroupBox, "Дополнительный автотест");
    form_.add(kDeltaHoursLabel, ControlKind::Label, "Часы");
    Combo(form_, kDeltaHours, 0, 24);
    form_.add(kDeltaMinutesLabel, ControlKind::Label, "Минуты");
    Combo(form_, kDeltaMinutes, 0, 55, 5);
    form_.add("gbTamper", ControlKind::GroupBox, "Тампер прибора");
    form_.add(kTamperOff, ControlKind::CheckBox, {}, "false");
    form_.add(kTamperLabel, ControlKind::Label, "Отключить формирование события «Сработал тампер прибора»");

    form_.add("gbEvents", ControlKind::GroupBox, "Системные события");
    form_.add(kRestart, ControlKind::CheckBox, {}, "true").checked = true;
    form_.add(kRestartLabel, ControlKind::Label, "Формировать событие «Перезагрузка»");
    form_.add(kMains, ControlKind::CheckBox, {}, "false");
    form_.add(kMainsLabel, ControlKind::Label,
              "Формировать события «Восстановление 220 V» и «Неисправность 220 V»: неисправность — когда сети "
              "нет дольше задержки, восстановление — когда сеть есть дольше задержки");
    form_.add("gbDelays", ControlKind::GroupBox, "Задержки");
    form_.add(kDelayLabel, ControlKind::Label, "Задержка событий по сети 220 V");
    form_.add(kDelay, ControlKind::Edit, kDefaultDelay, kDefaultDelay).maxLength = 3;
    form_.add("lwiUnit", ControlKind::Label, "мин.");
    form_.add("lbBattery", ControlKind::Label,
              "* Событие «Разряд АКБ» формируется при напряжении батареи ниже 11 V (батарея 12 V) или ниже "
              "5,75 V (батарея 6 V).");
    // Runs before the snapshot so that every control exists in its initial state when it is
    // recorded.
    ShowGroupsForVersion();
    // Recording each setting's controls here means the first real edit differs from lastSeen_ and
    // clears the setting's unread flag; building the form does not.
    for (const Setting& setting : kSettings)
        for (const char* control : setting.controls)
            lastSeen_[control] = Seen(form_, control);
    // The callback captures `this`, so the destructor removes it by this id.
    subscription_ = form_.subscribe([this](const std::string& name) { OnChanged(name); });
}

TformATests::~TformATests()
{
    form_.unsubscribe(subscription_);
}

void TformATests::ApplyProgramSwitches(const IniFile& settings)
{
    // A minDelay the settings file holds as something ReadDecimal cannot parse falls back to
    // kDefaultMinDelay.
    const auto cap = ReadDecimal(settings.ReadString("formATests", "minDelay", std::to_string(kDefaultMinDelay)));
    minDelay_ = cap ? static_cast<int>(*cap) : kDefaultMinDelay;
    // The delay already shown is settled against the new minimum at once, not only at its next
    // edit.
    Normalise(kDelay, NormaliseMainsDelay(form_.text(kDelay), minDelay_));
}

bool TformATests::MinutesPeriod(const TDevVeltra& device) const
{
    return device.publishedVersion >= kFirstMinutesVersion;
}

// ---- reading (link thread) ----

void TformATests::ReadFromDevice(TDevVeltra& device)
{
    // The error is logged once for the whole read, however many steps failed.
    if (!ReadSteps(device))
        device.Log(kReadError);
}

bool TformATests::ReadTimes(TDevVeltra& device, const std::string& command, int count, int limit, bool hours)
{
    std::string value;
    // The flag is cleared before the query so that a good read leaves it cleared; each failure
    // path sets it again.
    SetUnread(command, false);
    if (!QueryMarked(device, command, Ref(kTimesLabel), value)) {
        SetUnread(command, true);
        return false;
    }
    // An empty reply posts nothing but still confirms the label, leaving the values PrepareRead
    // set.
    if (!value.empty()) {
        // `limit` bounds each decoded time: 23 for hours and 59 for minutes. A reply that does not
        // decode fails the shared label without posting anything.
        const auto times = DecodeAutotestTimes(value, count, limit);
        if (!times) {
            SetUnread(command, true);
            device.MarkFailed(Ref(kTimesLabel));
            return false;
        }
        for (int k = 1; k <= kAutotests; ++k)
            device.Queue().PostInt(Ref(hours ? HourName(k) : MinuteName(k)), (*times)[static_cast<std::size_t>(k - 1)]);
    }
    // Hours and minutes share the mark: minutes read well keep the hours' failure shown.
    if (hours || !Unread("+AH"))
        device.MarkConfirmed(Ref(kTimesLabel));
    else
        device.MarkFailed(Ref(kTimesLabel));
    return true;
}

bool TformATests::ReadSteps(TDevVeltra& device)
{
    // The link thread does not set `form_` directly; every decoded value goes through the device
    // queue.
    TOutArray& queue = device.Queue();
    bool ok = true;
    std::string value;
    // A query whose value `apply` decodes; a value it refuses fails the mark.
    auto read = [&](const std::string& command, const char* mark, const auto& apply) {
        if (device.abortState)
            return false;
        SetUnread(command, false);
        if (!QueryMarked(device, command, Ref(mark), value)) {
            SetUnread(command, true);
            ok = false;
            return false;
        }
        if (!value.empty() && !apply(value)) {
            SetUnread(command, true);
            device.MarkFailed(Ref(mark));
            ok = false;
            return false;
        }
        device.MarkConfirmed(Ref(mark));
        return true;
    };

    // Starts from the count already shown, so if "+AN" fails or is empty, the times decode against
    // that count.
    int count = form_.index(kCount);
    read("+AN", kCountLabel, [&](const std::string& v) {
        const auto number = ReadDecimal(v);
        // Accepts 0 through kAutotests. A larger or non-decimal reply fails the count label and
        // keeps the shown count for the times.
        if (!number || *number >= static_cast<unsigned>(kAutotests + 1))
            return false;
        count = static_cast<int>(*number);
        queue.PostInt(Ref(kCount), count);
        return true;
    });
    // ReadTimes does not check for abort itself, so each call is guarded here.
    if (!device.abortState && !ReadTimes(device, "+AH", count, 23, true))
        ok = false;
    if (!device.abortState && !ReadTimes(device, "+AM", count, 59, false))
        ok = false;

    // Older firmware keeps the period as one number. It is parsed with ReadHex and posted into the
    // hours field as decimal text.
    if (!MinutesPeriod(device)) {
        read("+AA", kHoursLabel, [&](const std::string& v) {
            const auto hours = ReadHex(v);
            if (hours)
                queue.PostText(Ref(kHours), std::to_string(*hours));
            return hours.has_value();
        });
    } else if (!device.abortState) {
        // Reset before the query, so a failed or refused read leaves -1 and PeriodToSend falls
        // back to the combos.
        periodRead_ = -1;
        const bool arrived = read("+aa", kDeltaHoursLabel, [&](const std::string& v) {
            // More than four characters is refused outright and never reaches ReadHex.
            const auto minutes = v.size() <= 4 ? ReadHex(v) : std::nullopt;
            if (!minutes)
                return false;
            // The minutes are split into the hours item and the five-minute item. The exact
            // minutes are also kept in periodRead_ for the next write.
            const PeriodItems items = PeriodToItems(*minutes);
            queue.PostInt(Ref(kDeltaHours), items.hours);
            queue.PostInt(Ref(kDeltaMinutes), items.fiveMinutes);
            periodRead_ = static_cast<int>(*minutes);
            return true;
        });
        // The period has two labels; `read` marks only the hours label, so the result is copied
        // onto the minutes label here.
        if (arrived)
            device.MarkConfirmed(Ref(kDeltaMinutesLabel));
        else
            device.MarkFailed(Ref(kDeltaMinutesLabel));
        if (device.abortState)
            return ok;
        read("+dt", kTamperLabel, [&](const std::string& v) {
            const auto bits = ReadHex(v);
            if (bits)
                queue.PostBool(Ref(kTamperOff), (*bits & 1U) == 0);
            return bits.has_value();
        });
    }
    read("+r", kRestartLabel, [&](const std::string& v) {
        // Only the exact reply "1" checks restart; any other value is accepted as unchecked.
        queue.PostBool(Ref(kRestart), v == "1");
        return true;
    });
    read("+PO", kMainsLabel, [&](const std::string& v) {
        // The mains flag is the second character, mirroring the "110"/"000" the write sends. A
        // reply shorter than two characters fails the label.
        if (v.size() < 2)
            return false;
        queue.PostBool(Ref(kMains), v[1] == '1');
        return true;
    });
    read("+WI", kDelayLabel, [&](const std::string& v) {
        // The delay arrives via ReadHex and is posted as decimal text for the edit.
        const auto minutes = ReadHex(v);
        if (minutes)
            queue.PostText(Ref(kDelay), std::to_string(*minutes));
        return minutes.has_value();
    });
    return ok;
}

// ---- writing (link thread) ----

void TformATests::WriteToDevice(TDevVeltra& device)
{
    // Checked before anything is sent, so an aborted link neither writes nor logs the write error.
    if (device.abortState)
        return;
    if (!WriteSteps(device))
        device.Log(kWriteError);
}

unsigned TformATests::PeriodToSend() const
{
    // Sends the exact minutes last read as long as they still map to the items on screen. This way
    // a period the five-minute items can only approximate goes back unchanged while the user has
    // not moved either combo.
    const PeriodItems shown{form_.index(kDeltaHours), form_.index(kDeltaMinutes)};
    const int read = periodRead_;
    if (read >= 0 && PeriodToItems(static_cast<unsigned>(read)) == shown)
        return static_cast<unsigned>(read);
    return ItemsToPeriod(shown);
}

bool TformATests::WriteSteps(TDevVeltra& device)
{
    TOutArray& queue = device.Queue();
    bool ok = true;
    std::string skipped;
    // A setting not read is not sent: what the page shows for it is not what the panel holds.
    auto send = [&](const std::string& command, const std::string& mark) {
        // Cuts at the first '=' or digit 0 to 2, so "+AH2=07" becomes "+AH" and "+WI=0F" becomes
        // "+WI", which SettingIndex then finds.
        const std::string setting = command.substr(0, command.find_first_of("=012"));
        if (Unread(setting)) {
            // Each setting is listed once in the log even when several of its commands are
            // skipped, such as the three hours of "+AH".
            if (skipped.find(setting) == std::string::npos)
                skipped += (skipped.empty() ? "" : ", ") + setting;
            device.MarkFailed(Ref(mark));
            return false;
        }
        if (!SendMarked(device, command, Ref(mark)))
            ok = false;
        return true;
    };
    // No selection (a negative index) is treated as zero autotests.
    const int count = std::max(0, form_.index(kCount));
    send("+AN=" + std::to_string(count), kCountLabel);
    for (int k = 1; k <= kAutotests; ++k) {
        int hour = std::max(0, form_.index(HourName(k)));
        int minute = std::max(0, form_.index(MinuteName(k)));
        // Rows beyond the count are sent as 00:00, and their combos are set to 0 through the queue
        // so that the page shows what was written.
        if (k > count) {
            hour = minute = 0;
            queue.PostInt(Ref(HourName(k)), 0);
            queue.PostInt(Ref(MinuteName(k)), 0);
        }
        if (device.abortState)
            return ok;
        // The command carries the zero-based row; for example, a third autotest at 7:05 sends
        // "+AH2=07" and then "+AM2=05".
        send("+AH" + std::to_string(k - 1) + "=" + TwoDigits(hour), HourLabelName(k));
        if (device.abortState)
            return ok;
        send("+AM" + std::to_string(k - 1) + "=" + TwoDigits(minute), MinuteLabelName(k));
    }
    if (device.abortState)
        return ok;
    if (!MinutesPeriod(device)) {
        const std::string hours = NormaliseAutotestHours(form_.text(kHours));
        // The hours text is normalised before std::stoi parses it, and it goes out through
        // WriteHex with width 2.
        send("+AA=" + WriteHex(static_cast<unsigned>(std::stoi(hours)), 2), kHoursLabel);
    } else {
        // `ok` is reset so that the minutes label reflects only this send's outcome. The earlier
        // result is folded back in afterwards.
        const bool wasOk = ok;
        ok = true;
        const bool sent = send("+aa=" + WriteHex(PeriodToSend(), 4), kDeltaHoursLabel);
        if (sent && ok)
            device.MarkConfirmed(Ref(kDeltaMinutesLabel));
        else
            device.MarkFailed(Ref(kDeltaMinutesLabel));
        ok = ok && wasOk;
        // A checked "off" box sends "00", the same bit-0-clear reading the read uses.
        send(std::string("+dt=") + (form_.checked(kTamperOff) ? "00" : "01"), kTamperLabel);
    }
    if (device.abortState)
        return ok;
    send(std::string("+r=") + (form_.checked(kRestart) ? "1" : "0"), kRestartLabel);
    if (device.abortState)
        return ok;
    send(std::string("+PO=") + (form_.checked(kMains) ? "110" : "000"), kMainsLabel);
    if (device.abortState)
        return ok;
    // The text goes through the same rule the edit handler applies, with the current minDelay_,
    // before std::stoi parses it.
    const std::string delay = NormaliseMainsDelay(form_.text(kDelay), minDelay_);
    send("+WI=" + WriteHex(static_cast<unsigned>(std::stoi(delay)), 2), kDelayLabel);
    // All skipped settings go into one log line after every send.
    if (!skipped.empty())
        device.Log("Не записаны настройки, которые не удалось прочитать и которые не изменены с тех пор: " + skipped);
    return ok;
}

// ---- rules and state (interface thread) ----

void TformATests::PrepareRead()
{
    // Times reset to 0:00 and the delay to its default, so a setting the panel answers empty shows
    // these values rather than what was on the page.
    for (int k = 1; k <= kAutotests; ++k) {
        form_.setIndex(HourName(k), 0);
        form_.setIndex(MinuteName(k), 0);
    }
    form_.setText(kDelay, kDefaultDelay);
    ShowGroupsForVersion();
}

bool TformATests::Unread(const std::string& command) const
{
    const int index = SettingIndex(command);
    // A command not in kSettings is never reported unread.
    return index >= 0 && unread_[static_cast<std::size_t>(index)];
}

void TformATests::SetUnread(const std::string& command, bool unread)
{
    if (const int index = SettingIndex(command); index >= 0)
        unread_[static_cast<std::size_t>(index)] = unread;
}

void TformATests::NoteUserChange(const std::string& name)
{
    // Finds the setting that owns the control. A control that belongs to no setting, or whose seen
    // value is unchanged, leaves the flags as they are.
    for (const Setting& setting : kSettings)
        for (const char* control : setting.controls) {
            if (name != control)
                continue;
            // Marks change colours only; a new text, check or item is a change of the setting.
            std::string seen = Seen(form_, name);
            if (lastSeen_[name] != seen) {
                lastSeen_[name] = std::move(seen);
                SetUnread(setting.command, false);
            }
            return;
        }
}

void TformATests::SetDefaults()
{
    // After the base restores defaults, restart is checked, the period read is forgotten and every
    // flag is cleared, so the next write sends all settings.
    TformIncl::SetDefaults();
    form_.setChecked(kRestart, true);
    periodRead_ = -1;
    for (std::atomic<bool>& unread : unread_)
        unread = false;
}

void TformATests::LoadState(const IniFile& ini)
{
    // Stores the form through the generic state functions rather than the base's page-state
    // options.
    LoadGenericState(ini, form_);
}

void TformATests::SaveState(IniFile& ini)
{
    SaveGenericState(ini, form_);
}

bool TformATests::Normalise(const std::string& name, const std::string& settled)
{
    // Text is set only when it differs. If setText notifies the change handler again, the second
    // pass finds the text settled and stops there.
    if (form_.text(name) == settled)
        return true;
    form_.setText(name, settled);
    return false;
}

void TformATests::OnChanged(const std::string& name)
{
    // Runs first, so a user's edit clears the setting's flag even when the value is then
    // normalised.
    NoteUserChange(name);
    if (name == form_.name()) {
        // The groups are refreshed whenever the page comes on screen, since the version in device_
        // can differ from when the page was built.
        if (JustShown(name))
            ShowGroupsForVersion();
    } else if (name == kDelay) {
        Normalise(kDelay, NormaliseMainsDelay(form_.text(kDelay), minDelay_));
    } else if (name == kHours) {
        Normalise(kHours, NormaliseAutotestHours(form_.text(kHours)));
    }
}

// The installer sees and changes what the connected panel really uses: the hours field on older
// firmware, the hours and minutes and the tamper setting from version 44 on.
void TformATests::ShowGroupsForVersion()
{
    // Only controls whose visibility is wrong are toggled: the hours group is shown exactly when
    // the minutes groups are hidden.
    const bool minutes = MinutesPeriod(device_);
    for (const char* name : kHoursGroup)
        if (form_.visible(name) == minutes)
            form_.setVisible(name, !minutes);
    for (const char* name : kMinutesGroups)
        if (form_.visible(name) != minutes)
            form_.setVisible(name, minutes);
}

}  // namespace nvx
