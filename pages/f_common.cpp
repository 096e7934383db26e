/*
 * Builds the general settings page as a form model and moves its values between that form and the
 * panel. The constructor lays out the groups and controls and wires buttons to link jobs
 * registered with the device. It also subscribes to page changes, for the lock-time and upper-case
 * rules, and to main-window changes, for reconnecting after a restart. ReadSettings and
 * WriteSettings walk a fixed order of panel commands and post results through the device queue
 * rather than setting the form directly. Their wrappers absorb exceptions and log one page error
 * when a step ended the walk or any value was refused or malformed. Defaults, loaded state and
 * program switches re-apply the output-control rule after changing the radios.
 */
#include "pages/f_common.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/PageBaseOps.h"
#include "radio/AntennaFrequencies.h"
#include "device/DevVeltra.h"
#include "device/FactoryDefaults.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"
#include "pages/CommonWire.h"
#include "pages/PanelCommands.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении общих настроек!";
constexpr const char* kWriteError = "Ошибка при записи общих настроек!";
// The panel's answer for a value it refused; every step compares the raw answer against it before
// using the value.
constexpr const char* kRejected = "ERR";
// Timeout and attempt count passed to every plain Exchange on this page, both in ask and in send.
constexpr std::uint32_t kTimeoutMs = 6000;
constexpr int kAttempts = 3;
// Firmware that knows the arming delay after a restart.
constexpr int kLastVersionWithoutArmingDelay = 27;

// All six output labels share one outcome: the whole "+e" value is confirmed or failed at once by
// Mark.
constexpr std::array kOutputLabels{"lbAuto", "lbAT", "lbBothOff", "lbFOn", "lbSOn", "lbBothOn"};
// Indexed by the value digit of "+e".
constexpr std::array kOutputValueButtons{"rbBothOff", "rbFOn", "rbSOn", "rbBothOn"};
// The three alarm-button labels are marked together with the result of "+C", read or written.
constexpr std::array kAlarmLabels{"lbAlarmBtnOn", "lbAlarmBtnOff", "lbAlarmBtnOn4"};
// Indexed by the digit of "+C".
constexpr std::array kAlarmModeButtons{"rbAlarmBtnOn", "rbAlarmBtnOff", "rbAlarmBtnOn4"};
// Shown or hidden together by ApplyProgramSwitches according to one switch.
constexpr const char* kPanelButtons[] = {"btnStop", "btnStart", "btnReboot"};

// Groups are visible unless told otherwise; the outputs, arming-delay and antenna groups start
// hidden.
void AddGroup(FormModel& form, const char* name, const char* caption, bool visible = true)
{
    form.add(name, ControlKind::GroupBox, caption).visible = visible;
}

// A radio button whose caption is a label of its own, which carries the marks.
void AddLabelledRadio(FormModel& form, const char* name, const char* group, bool byDefault, const char* label,
                      const char* caption)
{
    // byDefault both checks the button now and is stored as its default value, so a fresh page and
    // the defaults command start from the same choice.
    Control& radio = form.add(name, ControlKind::RadioButton, {}, byDefault ? "true" : "false");
    radio.group = group;
    radio.checked = byDefault;
    form.add(label, ControlKind::Label, caption);
}

void AddButton(FormModel& form, const char* name, const char* caption, bool visible, bool enabled)
{
    Control& button = form.add(name, ControlKind::Button, caption);
    button.visible = visible;
    button.enabled = enabled;
}

// Gives every label in the list the same mark; `labels` may be any iterable of C strings, such as
// the arrays above or an inline std::array.
template <class Names> void Mark(TDevVeltra& device, FormModel& form, const Names& labels, bool confirmed)
{
    for (const char* label : labels) {
        if (confirmed)
            device.MarkConfirmed({&form, label});
        else
            device.MarkFailed({&form, label});
    }
}

}  // namespace

TformCommon::TformCommon(TDevVeltra& device)
    : TformIncl("formCommon", page_id::kGeneral, "Общие настройки"), device_(device)
{
    AddGroup(form_, "RzGroupBox1", "Объект");
    form_.add("lbO", ControlKind::Label, "Номер объекта");
    // Four characters matches the "up to four hexadecimal digits" that UnsendableValues accepts
    // for this field.
    form_.add("etO", ControlKind::Edit, kDefaultObjectNumber, kDefaultObjectNumber).maxLength = 4;
    form_.add("lbetTime", ControlKind::Label, "Время на устройстве");
    form_.add("etTime", ControlKind::Edit);
    AddButton(form_, "btnSync", "Синхронизировать", true, true);
    form_.add("lbKey", ControlKind::Label, "Мастер-ключ");
    form_.add("etKey", ControlKind::Edit, kFactoryMasterKey, kFactoryMasterKey).maxLength = 4;

    AddGroup(form_, "RzGroupBox3", "Связь GSM");
    form_.add("lSignal", ControlKind::Label, "Уровень сигнала");
    form_.add("etSignal", ControlKind::Edit);
    // The bar ranges that the decoded signalBar and errorBar values are posted into.
    form_.add("PSignal", ControlKind::ProgressBar).maximum = 31;
    form_.add("etError", ControlKind::Edit);
    form_.add("PEr", ControlKind::ProgressBar).maximum = 7;

    AddGroup(form_, "RzGroupBox2", "Параметры выходов", false);
    AddLabelledRadio(form_, "rbAuto", "outputControl", true, "lbAuto", "Автоматический");
    AddLabelledRadio(form_, "rbAT", "outputControl", false, "lbAT", "AT командами");
    form_.add("RzGroupBox4", ControlKind::GroupBox, "Значения").enabled = false;  // automatic control
    AddLabelledRadio(form_, "rbBothOff", "outputValues", true, "lbBothOff", "Оба выкл.");
    AddLabelledRadio(form_, "rbFOn", "outputValues", false, "lbFOn", "1-й вкл.");
    AddLabelledRadio(form_, "rbSOn", "outputValues", false, "lbSOn", "2-й вкл.");
    AddLabelledRadio(form_, "rbBothOn", "outputValues", false, "lbBothOn", "Оба вкл.");

    // Instant is the page's start and also its default: "hold 4 seconds" is not a default, so the
    // defaults command and a settings file without the keys agree with the fresh page.
    AddGroup(form_, "RzGroupBox5", "Режимы работы тревожных кнопок");
    AddLabelledRadio(form_, "rbAlarmBtnOn", "alarmButtons", true, "lbAlarmBtnOn", "Мгновенно срабатывают");
    AddLabelledRadio(form_, "rbAlarmBtnOff", "alarmButtons", false, "lbAlarmBtnOff", "Выключены");
    AddLabelledRadio(form_, "rbAlarmBtnOn4", "alarmButtons", false, "lbAlarmBtnOn4",
                     "Непрерывно держать 4 секунды");

    AddGroup(form_, "RzGroupBox6", "Сирена");
    form_.add("lbSyr", ControlKind::Label, "Включать сирену при нажатии тревожной кнопки");
    form_.add("cbSyr", ControlKind::CheckBox, "на клавиатуре", "false");
    form_.add("cbSyrB", ControlKind::CheckBox, "на брелоке", "false");

    AddGroup(form_, "RzGroupBox7", "Блокировка клавиатуры");
    form_.add("CheckBox1", ControlKind::CheckBox,
              "Включать блокировку клавиатуры при неправильном вводе кода три раза", "false");
    // One item per whole minute from kFirstLockMinutes to kLastLockMinutes inclusive; for instance
    // bounds 1 and 3 would give three items, "1 мин" to "3 мин".
    Control& lockTime = form_.add("RzComboBox1", ControlKind::ComboBox);
    for (int minutes = kFirstLockMinutes; minutes <= kLastLockMinutes; ++minutes)
        lockTime.items.push_back(std::to_string(minutes) + " мин");
    // Index and text are set together so the combo both selects and shows its first item.
    lockTime.index = 0;
    lockTime.text = lockTime.items.front();
    lockTime.enabled = false;  // the lock is off

    AddGroup(form_, "RzGroupBox8", "", false);
    form_.add("adelay", ControlKind::CheckBox, "Задержка постановки на охрану после перезагрузки панели", "false");

    AddGroup(form_, "RzGroupBox9", "Работа зуммера");
    // The buzzer radios carry their own captions and have no separate labels; their marks go onto
    // the radios themselves.
    Control& buzzerOn = form_.add("RadioButton1", ControlKind::RadioButton, "Включен", "true");
    buzzerOn.group = "buzzer";
    buzzerOn.checked = true;
    form_.add("RadioButton2", ControlKind::RadioButton, "Выключен", "false").group = "buzzer";

    // The radio frequencies belong to the radio system characteristics; the group stays hidden.
    AddGroup(form_, "RzGroupBox10", "Антены", false);

    // The lamp test is shown but disabled, and the panel buttons are hidden until
    // ApplyProgramSwitches shows them.
    AddButton(form_, "btLamptest", "Тест светодиодов панели", true, false);
    AddButton(form_, "btnStart", "Запустить панель", false, false);
    AddButton(form_, "btnStop", "Остановить панель", false, false);
    AddButton(form_, "btnReboot", "Перезагрузить панель", false, false);

    // Both output-type radios run the rule, so checking automatic also forces the values back to
    // both off.
    form_.setAction("rbAuto", [this] { ApplyOutputControlRule(); });
    form_.setAction("rbAT", [this] { ApplyOutputControlRule(); });
    form_.setAction("btnSync", [this] { RequestJob(kJobSyncClock); });
    form_.setAction("btnStart", [this] { RequestJob(kJobStartPanel); });
    form_.setAction("btnStop", [this] { RequestJob(kJobStopPanel); });
    form_.setAction("btLamptest", [this] { RequestJob(kJobLampTest); });
    // A restart is requested only with a link present; the flag is raised first, so the window
    // change that follows the dropped link can reconnect.
    form_.setAction("btnReboot", [this] {
        if (!device_.Link())
            return;
        reconnectAfterRestart_ = true;
        RequestJob(kJobRestartPanel);
    });
    // Called with the name of the page control that changed.
    pageSubscription_ = form_.subscribe([this](const std::string& name) {
        if (name == "CheckBox1" || name == "adelay")
            ApplyLockTimeRule();
        else if (name == "etO") {
            // The object number is shown upper case, however it was typed or stored.
            std::string text = form_.text("etO");
            // Converting through unsigned char keeps std::toupper defined for bytes above 127.
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // Setting the text only when it changed means a second pass with the converted text
            // stops here.
            if (text != form_.text("etO"))
                form_.setText("etO", text);
        }
    });
    // The main window may be absent, and then no window subscription is made.
    if (FormModel* window = device.MainWindow())
        windowSubscription_ = window->subscribe([this](const std::string& name) { ReconnectIfRestarted(name); });

    // Each job runs the panel action on the link thread when RequestJob hands its code to the
    // link.
    device.RegisterJob(kJobSyncClock,
                       [this, &device] { SynchronisePanelClock(device, Ref("etTime"), Ref("lbetTime")); });
    device.RegisterJob(kJobStartPanel, [&device] { StartPanel(device); });
    device.RegisterJob(kJobStopPanel, [&device] { StopPanel(device); });
    device.RegisterJob(kJobRestartPanel, [&device] { RestartPanel(device); }, false);
    device.RegisterJob(kJobLampTest, [&device] { TestPanelLamps(device); });
    antennas_ = std::make_unique<AntennaGroup>(device, form_);
}

// Removes the subscriptions so neither form calls back into a destroyed page.
TformCommon::~TformCommon()
{
    form_.unsubscribe(pageSubscription_);
    if (FormModel* window = device_.MainWindow())
        window->unsubscribe(windowSubscription_);
}

// finished stays false when ReadSettings throws or stops on an undecodable value; either way, or
// with any step unusable, exactly one error line is logged.
void TformCommon::ReadFromDevice(TDevVeltra& device)
{
    bool unusable = false;
    bool finished = false;
    try {
        finished = ReadSettings(device, unusable);
    } catch (const std::exception&) {
        // Ends the read like an undecodable value: what was read so far stays shown.
    }
    // The antenna frequencies are still read after a logged failure, unless the operation was
    // aborted.
    if (!finished || unusable)
        device.Log(kReadError);
    // The antenna frequencies are read only while their group is shown.
    if (antennas_->Shown() && !device.abortState)
        antennas_->Read(device);
}

bool TformCommon::ReadSettings(TDevVeltra& device, bool& unusable)
{
    TOutArray& queue = device.Queue();
    // A value the panel refused is no value: its label turns red and the field keeps its text.
    auto refusedAfterMark = [&](const std::string& value, const char* label) {
        if (value != kRejected)
            return false;
        device.MarkFailed(Ref(label));
        unusable = true;
        return true;
    };
    // The optional ValueForm goes with the exchange to judge the answer; an empty answer leaves
    // the edit as it was.
    auto readText = [&](const char* command, const char* label, const char* edit, const ValueForm& form = {}) {
        std::string value;
        if (device.ExchangeMarked(command, Ref(label), value, form) && !refusedAfterMark(value, label) &&
            !value.empty())
            queue.PostText(Ref(edit), value);
    };
    // The panel clock, "HH:MM:SS DD/MM/YY": a garbled separator or digit is no time.
    const ValueForm clockForm = [](const std::string& value) {
        // A '9' in the shape stands for any digit and every other character must match exactly. A
        // 16-character answer fails on length; "12.05.33 …" fails at index 2.
        static const std::string shape = "99:99:99 99/99/99";
        if (value.size() != shape.size())
            return false;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '9' ? value[i] < '0' || value[i] > '9' : value[i] != shape[i])
                return false;
        return true;
    };
    // A plain exchange: the value, or nothing when no answer came.
    auto ask = [&](const char* command) -> std::optional<std::string> {
        std::string value;
        if (!device.Exchange(command, value, true, "OK", kTimeoutMs, kAttempts))
            return std::nullopt;
        return value;
    };

    if (!device.abortState)
        readText("+o", "lbO", "etO", HexForm(4));
    if (!device.abortState)
        readText("+AC", "lbetTime", "etTime", clockForm);
    if (!device.abortState)
        readText("+FMR", "lbKey", "etKey", HexForm(4));

    if (!device.abortState) {
        std::string value;
        // An answer that cannot be decoded turns the label red and leaves all four quality
        // controls unchanged.
        if (device.ExchangeMarked("+AQ", Ref("lSignal"), value)) {
            if (const auto quality = DecodeSignalQuality(value)) {
                queue.PostText(Ref("etSignal"), std::to_string(quality->signal));
                queue.PostInt(Ref("PSignal"), quality->signalBar);
                queue.PostText(Ref("etError"), std::to_string(quality->error));
                queue.PostInt(Ref("PEr"), quality->errorBar);
            } else {
                device.MarkFailed(Ref("lSignal"));
                unusable = true;
            }
        }
    }

    if (!device.abortState) {
        // No answer gives no value; an answer that does not decode gives no outputs.
        const auto value = ask("+e");
        const auto outputs = value ? DecodeOutputs(*value) : std::nullopt;
        Mark(device, form_, kOutputLabels, outputs.has_value());
        // Unusable is raised only for an answer that came but did not decode. With no answer the
        // labels still turn red, but this step alone logs nothing.
        unusable |= value && !outputs;
        if (outputs) {
            // The type first: choosing automatic control resets the values.
            queue.PostBool(Ref(outputs->atCommands ? "rbAT" : "rbAuto"), true);
            queue.PostBool(Ref(kOutputValueButtons[static_cast<std::size_t>(outputs->values)]), true);
        }
    }

    if (!device.abortState) {
        const auto value = ask("+C");
        const auto mode = value ? DecodeAlarmButtons(*value) : std::nullopt;
        Mark(device, form_, kAlarmLabels, mode.has_value());
        unusable |= value && !mode;
        if (mode)
            queue.PostBool(Ref(kAlarmModeButtons[static_cast<std::size_t>(*mode)]), true);
    }

    if (!device.abortState) {
        std::string value;
        // Refused or empty answers leave both siren boxes as they were.
        if (device.ExchangeMarked("+yt", Ref("lbSyr"), value) && !refusedAfterMark(value, "lbSyr") &&
            !value.empty()) {
            const Sirens sirens = DecodeSirens(value);
            queue.PostBool(Ref("cbSyr"), sirens.keypad);
            queue.PostBool(Ref("cbSyrB"), sirens.keyfob);
        }
    }

    {
        // This step runs whatever abortState says, and its decode decides alone: a failed exchange
        // leaves value empty, and if that does not decode, the read stops here.
        std::string value;
        device.ExchangeMarked("+n", Ref("CheckBox1"), value);
        const auto lock = DecodeKeypadLock(value);
        if (!lock) {
            device.MarkFailed(Ref("CheckBox1"));
            // Returning false skips the arming delay and buzzer and makes the wrapper log the read
            // error.
            return false;
        }
        queue.PostBool(Ref("CheckBox1"), lock->on);
        // LockTimeItem turns the panel's minutes into the combo index.
        queue.PostInt(Ref("RzComboBox1"), LockTimeItem(lock->minutes));
    }

    // The delay is read only while its group is shown; the group is added hidden. The write below
    // decides by firmware version instead.
    if (form_.visible("RzGroupBox8")) {
        std::string value;
        if (device.ExchangeMarked("+dw", Ref("adelay"), value) && !refusedAfterMark(value, "adelay"))
            queue.PostBool(Ref("adelay"), value == "1");
    }

    std::string value;
    // The buzzer value goes through ReadValue; both radios are then marked from the decode, and an
    // undecodable value ends the read with false.
    device.ReadValue("+db", value);
    const auto buzzerOn = DecodeBuzzer(value);
    Mark(device, form_, std::array{"RadioButton1", "RadioButton2"}, buzzerOn.has_value());
    if (!buzzerOn)
        return false;
    queue.PostBool(Ref(*buzzerOn ? "RadioButton1" : "RadioButton2"), true);
    return true;
}

// As with the read, one error line covers an exception, an early stop and any refused value.
void TformCommon::WriteToDevice(TDevVeltra& device)
{
    bool refused = false;
    bool finished = false;
    try {
        finished = WriteSettings(device, refused);
    } catch (const std::exception&) {
        // Ends the write; what was sent stays sent.
    }
    if (!finished || refused)
        device.Log(kWriteError);
}

// Steps go in a fixed order. An abort after any of the first four returns true, so the log then
// depends only on refusals before it.
bool TformCommon::WriteSettings(TDevVeltra& device, bool& refused)
{
    TOutArray& queue = device.Queue();
    // True when the panel took the value; a refusal or a write left unconfirmed is reported at
    // the end of the write.
    auto send = [&](const std::string& command) {
        // Any failed or refused send sets refused, but the walk continues, so later values are
        // still sent.
        std::string value;
        const bool answered = device.Exchange(command, value, true, "OK", kTimeoutMs, kAttempts);
        const bool taken = answered && value != kRejected;
        refused |= !taken;
        return taken;
    };

    // The normalised number is posted back to the field, so the page shows exactly what the panel
    // was sent.
    const std::string objectNumber = ObjectNumberToSend(form_.text("etO"));
    queue.PostText(Ref("etO"), objectNumber);
    Mark(device, form_, std::array{"lbO"}, send("+o=" + objectNumber));
    if (device.abortState)
        return true;

    const std::string key = MasterKeyToSend(form_.text("etKey"), kFactoryMasterKey);
    queue.PostText(Ref("etKey"), key);
    Mark(device, form_, std::array{"lbKey"}, send("+FMW=" + key));
    if (device.abortState)
        return true;

    // If several value radios read as checked, the last one wins. If none does, the Outputs
    // default stays.
    Outputs outputs;
    outputs.atCommands = form_.checked("rbAT");
    for (std::size_t i = 0; i < kOutputValueButtons.size(); ++i)
        if (form_.checked(kOutputValueButtons[i]))
            outputs.values = static_cast<int>(i);
    Mark(device, form_, kOutputLabels, send("+e=" + EncodeOutputs(outputs)));
    if (device.abortState)
        return true;

    // Checked in the order instant, hold four seconds, then off for anything else.
    const AlarmButtons mode = form_.checked("rbAlarmBtnOn")    ? AlarmButtons::Instant
                              : form_.checked("rbAlarmBtnOn4") ? AlarmButtons::Hold4s
                                                               : AlarmButtons::Off;
    Mark(device, form_, kAlarmLabels, send("+C=" + EncodeAlarmButtons(mode)));
    if (device.abortState)
        return true;

    std::string value;
    const Sirens sirens{form_.checked("cbSyr"), form_.checked("cbSyrB")};
    // The sirens go through ExchangeMarked, so "ERR" or no answer both turn the label red and
    // count as refused.
    if (!device.ExchangeMarked("+yt=" + EncodeSirens(sirens), Ref("lbSyr"), value) || value == kRejected) {
        device.MarkFailed(Ref("lbSyr"));
        refused = true;
    }

    // The index is checked against the item list because a combo with no selection or a stale
    // index cannot be encoded.
    const Control lockTime = form_.get("RzComboBox1");
    const bool itemChosen = lockTime.index >= 0 && static_cast<std::size_t>(lockTime.index) < lockTime.items.size();
    const auto lock = itemChosen ? EncodeKeypadLock(form_.checked("CheckBox1"),
                                                    lockTime.items[static_cast<std::size_t>(lockTime.index)])
                                 : std::nullopt;
    // No encodable lock ends the write before the arming delay and buzzer are sent, and the
    // wrapper logs it.
    if (!lock)
        return false;
    Mark(device, form_, std::array{"CheckBox1"}, send("+n=" + *lock));

    // Version 27 or older skips the arming delay; 28 sends "+dw=1" or "+dw=0" from the box.
    if (device.publishedVersion > kLastVersionWithoutArmingDelay)
        Mark(device, form_, std::array{"adelay"},
             send(std::string("+dw=") + (form_.checked("adelay") ? "1" : "0")));
    // The buzzer is written only while its group is shown. The group starts visible, and nothing
    // on this page hides it.
    if (form_.visible("RzGroupBox9"))
        Mark(device, form_, std::array{"RadioButton1", "RadioButton2"},
             send("+db=" + EncodeBuzzer(form_.checked("RadioButton1"))));
    return true;
}

// The base class restores controls that carry defaults. The lock-time combo has none, so it is
// reset here first.
void TformCommon::SetDefaults()
{
    // The lock-time list has no default of its own: it goes back to its first item.
    SelectComboItem(form_, "RzComboBox1", 0);
    TformIncl::SetDefaults();
    // The rule runs after the base restore so the values group's enabled state matches the
    // restored output type.
    ApplyOutputControlRule();
}

void TformCommon::LoadState(const IniFile& ini)
{
    // After loading, the rule re-derives the values group state, and forces both off if automatic
    // was loaded.
    TformIncl::LoadState(ini);
    ApplyOutputControlRule();
}

std::vector<std::string> TformCommon::UnsendableValues() const
{
    // The object number and the master key are typed as up to four hexadecimal digits; anything
    // else would be cut or replaced by a default on the way to the panel.
    auto hexUpToFour = [](const std::string& text) {
        return !text.empty() && text.size() <= 4 &&
               text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    };
    std::vector<std::string> unsendable;
    for (const char* edit : {"etO", "etKey"})
        if (!hexUpToFour(form_.text(edit)))
            unsendable.push_back(edit);
    return unsendable;
}

void TformCommon::ApplyProgramSwitches(const IniFile& settings)
{
    // Only the exact string "1" shows the panel buttons; a missing key reads as empty and hides
    // them.
    const bool panelButtons = settings.ReadString("Buttons", "CButtons", "") == "1";
    for (const char* name : kPanelButtons)
        form_.setVisible(name, panelButtons);
    form_.setVisible(AntennaGroup::kGroup, settings.ReadBool("formCommon", "showFreq", false));
    const bool outputs = settings.ReadBool("formCommon", "showOuts", false);
    form_.setVisible("RzGroupBox2", outputs);
    // Showing the outputs group also resets it to automatic control with both outputs off.
    if (outputs) {
        form_.checkRadio("rbAuto");
        ApplyOutputControlRule();
    }
}

void TformCommon::MasterKeyFieldLeft()
{
    // Only an empty field is replaced; partial or invalid keys are left for UnsendableValues to
    // report.
    if (form_.text("etKey").empty())
        form_.setText("etKey", kFactoryMasterKey);
}

void TformCommon::ApplyOutputControlRule()
{
    // Automatic control disables the value radios and pins them to both off; AT control enables
    // them and keeps the current choice.
    const bool automatic = form_.checked("rbAuto");
    form_.setEnabled("RzGroupBox4", !automatic);
    if (automatic)
        form_.checkRadio("rbBothOff");
}

void TformCommon::ApplyLockTimeRule()
{
    const bool on = form_.checked("CheckBox1");
    // setEnabled is called only on a real change, since every checkbox notification reaches this
    // rule.
    if (form_.enabled("RzComboBox1") != on)
        form_.setEnabled("RzComboBox1", on);
}

void TformCommon::RequestJob(std::uint8_t code)
{
    // Without a link the request is dropped silently.
    if (TModem* link = device_.Link())
        link->SetJob(code);
}

void TformCommon::ReconnectIfRestarted(const std::string& controlName)
{
    // The restart ended the link; once the window has let it go, connect again as its button does.
    if (controlName != "tbtnConnect" || !reconnectAfterRestart_ || device_.Link())
        return;
    FormModel* window = device_.MainWindow();
    // It waits until the window re-enables its connect button, since triggering a disabled button
    // would not connect.
    if (!window->enabled("tbtnConnect"))
        return;
    // The flag is cleared before triggering, so the notification caused by the trigger cannot
    // start a second connect.
    reconnectAfterRestart_ = false;
    window->trigger("tbtnConnect");
}

}  // namespace nvx
