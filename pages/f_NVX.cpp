/*
 * Drives a motion-sensor page: one button shows a pet-immunity state and toggles it, and a
 * rich-text note explains it. Interface-thread calls share state_, sensorLinked_, busy_ and
 * requested_. Press asks for a read while the state is unknown; otherwise it asks for a write of
 * the opposite state. On the link thread, ReadFromDevice and WriteToDevice run only for
 * kSensorType. They send the parameter commands and query "+pAVCP" up to three times until an
 * answer can be trusted. Results come back through ShowOnInterfaceThread, which clears busy_ and
 * redraws the button. Interruptions and refusals are logged, and a notice is posted unless the
 * user stopped the work.
 */
#include "pages/f_NVX.h"

#include <algorithm>
#include <cctype>

#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"

namespace nvx {

namespace {

constexpr const char* kOnAnswer = "1114061E03";
constexpr const char* kOffAnswer = "0607061403";
constexpr std::size_t kAnswerDigits = 10;  // A, V, C, P: 2 + 2 + 4 + 2 hexadecimal digits

constexpr const char* kUnknownPrefix = "Состояние датчика неизвестно: ";
constexpr const char* kReadAgain = "Проверьте кабель и нажмите кнопку, чтобы прочитать состояние датчика снова.";

std::string Upper(std::string text)
{
    // Each char is converted through unsigned char, because toupper needs a non-negative value or
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool IsHexDigits(const std::string& text)
{
    // An empty string passes, because all_of is true on an empty range.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// An answer a sensor gives after this program wrote it, or "ERR": no second read is needed.
bool IsUsualAnswer(const std::string& answer)
{
    const std::string upper = Upper(answer);
    // "ERR" matches only as written, while the two answers match in either case.
    return upper == kOnAnswer || upper == kOffAnswer || answer == "ERR";
}

// What a garbled answer looks like in the log: control characters would break the line.
std::string Printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return shown;
}

std::string StateText(bool on)
{
    return on ? "защита от животных включена" : "защита от животных выключена";
}

std::string DeviceName(int deviceType)
{
    switch (deviceType) {
    case 10:
        return "охранная панель";
    case 5:
        return "устройство типа 5";
    default:
        return "устройство типа " + std::to_string(deviceType);
    }
}

}  // namespace

TFormNVX::TFormNVX() : TformIncl("FormNVX", page_id::kMotionSensor, "Датчик движения")
{
    form_.add("MainGroupBox", ControlKind::GroupBox, "Датчик движения");
    // The page sets value 0 together with its own text, or kNoteOn or kNoteOff with the text
    // cleared.
    form_.add("RzRichEdit1", ControlKind::RichText).value = 0;
    form_.add("CatButton", ControlKind::Button).value = kPictureUnknown;
    // What runs while the button waits, and the way to stop it.
    form_.add("lbBusy", ControlKind::Label).visible = false;
    Control& stop = form_.add("btnStop", ControlKind::Button, "Остановить");
    stop.visible = false;
    ShowUnknown("программа не подключена к датчику.",
                "Подключите датчик \"NVX\" кабелем программирования и нажмите «Подключиться».");
}

SensorAnswer TFormNVX::ReadAnswer(const std::string& answer)
{
    // An answer containing kOnAnswer anywhere, in any case, is On. "ERR" and any other answer of
    // exactly ten hex digits are Off, so "0607061403" and "ERR" both read as Off. Anything else is
    // Unreadable.
    if (Upper(answer).find(kOnAnswer) != std::string::npos)
        return SensorAnswer::On;
    if (answer == "ERR" || (answer.size() == kAnswerDigits && IsHexDigits(answer)))
        return SensorAnswer::Off;
    return SensorAnswer::Unreadable;
}

void TFormNVX::UpdateButton()
{
    const bool usable = sensorLinked_ && !busy_;
    form_.update("CatButton", [&](Control& c) {
        // The picture is 1 for On, 0 for Off and kPictureUnknown otherwise; the button is enabled
        // only while a sensor is linked and nothing is running.
        c.value = state_ == SensorState::On ? 1 : state_ == SensorState::Off ? 0 : kPictureUnknown;
        c.enabled = usable;
    });
    // The busy label and the Stop button are hidden only here and shown only by SetBusy.
    if (!busy_) {
        form_.setVisible("lbBusy", false);
        form_.setVisible("btnStop", false);
    }
}

void TFormNVX::SetPetImmune(bool on)
{
    state_ = on ? SensorState::On : SensorState::Off;
    ++stateReads_;
    form_.update("RzRichEdit1", [&](Control& c) {
        c.value = on ? kNoteOn : kNoteOff;
        c.text.clear();
    });
    UpdateButton();
}

void TFormNVX::ShowUnknown(const std::string& reason, const std::string& advice)
{
    state_ = SensorState::Unknown;
    form_.update("RzRichEdit1", [&](Control& c) {
        c.value = 0;
        c.text = kUnknownPrefix + reason + "\n" + advice;
    });
    UpdateButton();
}

void TFormNVX::ShowOtherDevice(int deviceType, int firmwareVersion)
{
    // With sensorLinked_ false, the button stays disabled and Press ignores clicks.
    sensorLinked_ = false;
    state_ = SensorState::Unknown;
    form_.update("RzRichEdit1", [&](Control& c) {
        c.value = 0;
        c.text = "К программе подключен не датчик \"NVX\", а " + DeviceName(deviceType) + " (версия прошивки " +
                 std::to_string(firmwareVersion) + ").\nЭта страница служит только для датчика движения \"NVX\": " +
                 "подключенному устройству с неё ничего не отправляется. Чтобы настроить датчик, отключитесь и " +
                 "подключите кабель к датчику.";
    });
    UpdateButton();
}

void TFormNVX::SensorConnected()
{
    sensorLinked_ = true;
    UpdateButton();
}

void TFormNVX::LinkEnded()
{
    const bool wasLinked = sensorLinked_ || busy_;
    sensorLinked_ = false;
    busy_ = false;
    // A link that never reached a sensor, and whose state is still unknown, keeps its text; for
    // example, ShowOtherDevice's explanation stays.
    if (wasLinked || state_ != SensorState::Unknown)
        ShowUnknown("программа отключена от датчика.", "Подключитесь к датчику снова, чтобы прочитать его состояние.");
    else
        UpdateButton();
}

void TFormNVX::SetBusy(const std::string& text)
{
    busy_ = true;
    form_.setText("lbBusy", text);
    form_.setVisible("lbBusy", true);
    form_.setVisible("btnStop", true);
    UpdateButton();
}

void TFormNVX::Press(bool linkExists, const std::function<void()>& requestWrite,
                     const std::function<void()>& requestRead)
{
    // Clicks are ignored while busy, without a link, or without a linked sensor.
    if (busy_ || !linkExists || !sensorLinked_)
        return;
    if (state_ == SensorState::Unknown) {
        SetBusy("Чтение состояния датчика…");
        requestRead();
        return;
    }
    // A known state writes its opposite: On requests false and Off requests true.
    Request(state_ != SensorState::On, requestWrite);
}

void TFormNVX::Request(bool on, const std::function<void()>& requestWrite)
{
    // requested_ is stored before the write is requested, and WriteToDevice reads it on the link
    // thread.
    requested_ = on;
    SetBusy(on ? "Запись в датчик: включение защиты от животных…" : "Запись в датчик: выключение защиты от животных…");
    requestWrite();
}

void TFormNVX::ShowOnInterfaceThread(TDevVeltra& device, const std::function<void()>& show)
{
    // Cancelled when the link stops: its end then shows the state as unknown.
    device.Calls().Call(show, [&device] { return device.LinkStopping(); });
}

void TFormNVX::EndBusy(TDevVeltra& device)
{
    ShowOnInterfaceThread(device, [this] {
        busy_ = false;
        UpdateButton();
    });
}

std::optional<bool> TFormNVX::ReadState(TDevVeltra& device)
{
    std::string previous;
    // Up to three reads, stopped early by an aborted or stopping link.
    for (int read = 0; read < 3 && !device.LinkStopping() && !device.abortState; ++read) {
        std::string value;
        if (!device.ReadValue("+pAVCP", value))
            return std::nullopt;  // no answer after every attempt
        const SensorAnswer answer = ReadAnswer(value);
        if (answer == SensorAnswer::Unreadable) {
            device.Log("Ответ датчика не распознан: \"" + Printable(value) + "\"");
            // An unreadable answer clears the previous one, so two agreeing answers must come one
            // after the other.
            previous.clear();
            continue;
        }
        // A usual answer is trusted at once; any other one must be repeated. "0102030405" twice
        // reads as Off, but three different readable answers give nullopt.
        if (IsUsualAnswer(value) || value == previous)
            return answer == SensorAnswer::On;
        previous = value;
    }
    return std::nullopt;
}

void TFormNVX::ShowReadFailure(TDevVeltra& device, const std::string& reason)
{
    ShowOnInterfaceThread(device, [this, reason] {
        busy_ = false;
        ShowUnknown(reason, kReadAgain);
    });
}

bool TFormNVX::Interrupted(TDevVeltra& device)
{
    return device.LinkStopping() || device.abortState;
}

void TFormNVX::ReportInterruption(TDevVeltra& device)
{
    TModem* link = device.Link();
    // A stop counts as the user's when the device aborted, there is no link, or the link reports a
    // requested stop.
    const bool byUser = device.abortState || !link || link->StopRequested();
    const std::string message =
        std::string(byUser ? "Запись в датчик остановлена" : "Связь с датчиком потеряна во время записи") +
        ": датчик мог принять только часть настройки. Прочитайте его состояние, прежде чем продолжать.";
    device.Log(message);
    // The user who stopped it knows; a pulled cable must be said.
    if (!byUser)
        device.Queue().PostNotice(message);
    ShowReadFailure(device, byUser ? "запись остановлена, датчик мог принять только часть настройки."
                                   : "связь с датчиком потеряна во время записи.");
}

void TFormNVX::ReadFromDevice(TDevVeltra& device)
{
    // Another device only ends the busy state; its text stays as ShowOtherDevice left it.
    if (device.deviceType != kSensorType) {
        EndBusy(device);
        return;
    }
    if (const std::optional<bool> on = ReadState(device)) {
        ShowOnInterfaceThread(device, [this, on = *on] {
            busy_ = false;
            SetPetImmune(on);
        });
        return;
    }
    device.Log("Не удалось прочитать состояние датчика.");
    ShowReadFailure(device, "не удалось прочитать его настройку.");
}

void TFormNVX::WriteToDevice(TDevVeltra& device)
{
    // The four commands mean something else to other devices of the family.
    if (device.deviceType != kSensorType) {
        device.Log("Настройка датчика не записана: подключенное устройство не датчик \"NVX\".");
        EndBusy(device);
        return;
    }
    // The wanted state is taken once, so every command in the loop uses the same value.
    const bool wanted = requested_;
    std::string refused;
    bool stopped = false;
    for (const Parameter& p : kParameters) {
        if (device.LinkStopping() || device.abortState) {
            stopped = true;
            break;
        }
        const std::string command = std::string(p.command) + (wanted ? p.on : p.off);
        std::string value;
        // A failed or "ERR" command is noted and the loop goes on with the rest.
        if (!device.ReadValue(command, value) || value == "ERR")
            refused += (refused.empty() ? "" : ", ") + command;
    }
    // The link is checked again after the loop, because the last command may have been cut off.
    if (stopped || Interrupted(device)) {
        ReportInterruption(device);
        return;
    }

    // The page shows what the sensor holds, not what was asked of it.
    const std::optional<bool> held = ReadState(device);
    // A failed read during an interruption is reported as the interruption, not as a read failure.
    if (!held && Interrupted(device)) {
        ReportInterruption(device);
        return;
    }
    if (held)
        ShowOnInterfaceThread(device, [this, on = *held] {
            busy_ = false;
            SetPetImmune(on);
        });
    else
        ShowReadFailure(device, "после записи не удалось прочитать настройку датчика.");

    // A notice is posted when any command was refused, the state could not be read, or the sensor
    // holds the opposite of what was wanted, even if every command was accepted.
    if (!refused.empty() || !held || *held != wanted) {
        std::string message = "Не удалось записать настройку в датчик.";
        if (!refused.empty())
            message += " Датчик не подтвердил команды: " + refused + ".";
        message += held ? " Сейчас в датчике: " + StateText(*held) + "."
                        : " Прочитать состояние датчика не удалось, проверьте подключение.";
        device.Log(message);
        device.Queue().PostNotice(message);
    } else {
        device.Log("Настройка записана в датчик: " + StateText(*held) + ".");
    }
}

}  // namespace nvx
