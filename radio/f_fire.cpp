/*
 * The smoke detector page builds LED and buzzer checkboxes, a pause list taken from kPauseItems,
 * and a hidden group holding the threshold and the coefficient. Pauses travel in half-seconds:
 * PauseItemValue turns an item's text into that value and PauseItemText makes text for a value the
 * list lacks. The read takes the LED/buzzer flags "+i", the pause "+m" and, only when the group is
 * visible, "+p" and "+k". It posts values through the queue and hands the pause to the interface
 * thread. The write sends only "+i" and "+m".
 */
#include "radio/f_fire.h"

#include <cstdio>
#include <exception>
#include <locale>

#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "device/ValueForm.h"
#include "pages/CheckedExchange.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении настроек дымового датчика!";
constexpr const char* kWriteError = "Ошибка при записи настроек дымового датчика!";
constexpr const char* kPauses = "ComboBox1";
constexpr const char* kExtra = "RzGroupBox2";
constexpr const char* kSteady = "вкл. постоянно";
// Bounds of the threshold field in hex, matching the label's "07 - 32 hex".
constexpr unsigned kLowestThreshold = 0x07, kHighestThreshold = 0x32;

struct PauseItem {
    const char* text;
    int halfSeconds;
};
// Each value is twice the seconds; the steady item is 0.
constexpr PauseItem kPauseItems[] = {{kSteady, 0},   {"1 сек", 2},    {"5 сек", 10},
                                     {"10 сек", 20}, {"20 сек", 40},  {"30 сек", 60},
                                     {"40 сек", 80}, {"50 сек", 100}, {"60 сек", 120}};

} // namespace

std::string PauseItemText(int halfSeconds, char decimalSeparator)
{
    char number[32];
    // The value is halved and printed with one decimal: 7 gives "3.5" and 1 gives "0.5"; any '.'
    // then becomes the given separator.
    std::snprintf(number, sizeof number, "%3.1f", halfSeconds / 2.0);
    std::string text = number;
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator;
    return text + " сек";
}

// Accepts leading spaces, digits and one '.' or ',' before " сек": "3,5 сек" gives whole 3 and
// tenths 5, so 3*2+1 = 7; "10 сек" gives 20; "2.4 сек" drops the tenths and gives 4.
std::optional<int> PauseItemValue(const std::string& text)
{
    if (text == kSteady)
        return 0;
    const std::size_t end = text.find(" сек");
    // " сек" at the very start means there is no number.
    if (end == std::string::npos || end == 0)
        return std::nullopt;
    std::string number = text.substr(0, end);
    while (!number.empty() && number.front() == ' ')
        number.erase(0, 1);
    int whole = 0, tenths = 0;
    bool fraction = false, digits = false;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (fraction)
                tenths = tenths * 10 + (c - '0');
            else
                whole = whole * 10 + (c - '0');
        } else if ((c == '.' || c == ',') && !fraction) {
            fraction = true;
        } else {
            return std::nullopt;
        }
    }
    // A fraction read as more than 9, such as "1.25" giving 25, and text without a digit are
    // refused.
    if (!digits || tenths > 9)
        return std::nullopt;
    return whole * 2 + (tenths >= 5 ? 1 : 0);
}

char LocaleDecimalSeparator()
{
    try {
        // std::locale("") throws when the environment names a locale the library cannot build; '.'
        // is used then.
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

TForm7::TForm7() : TformIncl("Form7", page_id::kSmokeDetector, "Дымовой датчик")
{
    form_.add("RzGroupBox1", ControlKind::GroupBox, "Работа светодиода и зумера");
    form_.add("CheckBox1", ControlKind::CheckBox, "включен светодиот");
    form_.add("CheckBox2", ControlKind::CheckBox, "включен зуммер");
    form_.add("CheckBox3", ControlKind::CheckBox, "выключен").visible = false;
    form_.add("lbPause", ControlKind::Label, "Пауза между включениями светодиода/зуммера");
    Control& pauses = form_.add(kPauses, ControlKind::ComboBox, kSteady);
    for (const PauseItem& item : kPauseItems)
        pauses.items.push_back(item.text);
    pauses.index = 0;
    form_.add(kExtra, ControlKind::GroupBox, "Дополнительно").visible = false;
    form_.add("Label1", ControlKind::Label, "Порог срабатывания (07 - 32 hex)");
    // Two characters hold the two hex digits of the threshold.
    form_.add("etKey", ControlKind::Edit, "07", "07").maxLength = 2;
    form_.add("Label2", ControlKind::Label, "Коэффициент калибровки");
    form_.add("Edit1", ControlKind::Edit, "00", "00").maxLength = 2;
}

void TForm7::LoadState(const IniFile& ini)
{
    TformIncl::LoadState(ini);
    // Only the exact value "1" shows the group; a missing key reads as "0".
    form_.setVisible(kExtra, ini.ReadString(form_.name(), "showCalibr", "0") == "1");
}

void TForm7::ThresholdFieldLeft()
{
    // Text that is not hex gives no value and is reset as well; "33" is 0x33, above 0x32, and
    // becomes "07".
    const auto threshold = ReadHex(form_.text("etKey"));
    if (!threshold || *threshold < kLowestThreshold || *threshold > kHighestThreshold)
        form_.setText("etKey", "07");
}

void TForm7::SelectPause(int halfSeconds)
{
    // The control is copied, so list.items.size() stays the count before the push: with nine
    // items, value 7 is added as "3,5 сек" at index 9 and selected there.
    const Control list = form_.get(kPauses);
    for (std::size_t i = 0; i < list.items.size(); ++i)
        if (PauseItemValue(list.items[i]) == halfSeconds) {
            SelectComboItem(form_, kPauses, static_cast<int>(i));
            return;
        }
    form_.update(kPauses, [halfSeconds](Control& c) {
        c.items.push_back(PauseItemText(halfSeconds, LocaleDecimalSeparator()));
    });
    SelectComboItem(form_, kPauses, static_cast<int>(list.items.size()));
}

void TForm7::ReadFromDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    TOutArray& queue = device.Queue();
    bool failed = false;
    try {
        std::string value;
        // "+i" is read as one hex digit; a failed or refused answer marks both checkboxes failed.
        if (device.ReadValue("+i", value, HexForm(1)) && !Refused(value)) {
            const auto flags = *ReadHex(value);
            // The digit is two bits: 1 LED, 2 buzzer, 3 both.
            queue.PostBool(Ref("CheckBox1"), flags == 1 || flags == 3);
            queue.PostBool(Ref("CheckBox2"), flags == 2 || flags == 3);
            device.MarkConfirmed(Ref("CheckBox1"));
            device.MarkConfirmed(Ref("CheckBox2"));
        } else {
            device.MarkFailed(Ref("CheckBox1"));
            device.MarkFailed(Ref("CheckBox2"));
            failed = true;
        }
        if (!device.abortState) {
            if (device.ReadValue("+m", value, HexForm(2)) && !Refused(value)) {
                const int pause = static_cast<int>(*ReadHex(value));
                // The pause is selected on the interface thread; the second function lets the wait
                // end when the link is stopping.
                device.Calls().Call([this, pause] { SelectPause(pause); },
                                    [&device] { return device.LinkStopping(); });
                device.MarkConfirmed(Ref("lbPause"));
            } else {
                device.MarkFailed(Ref("lbPause"));
                failed = true;
            }
        }
        // The threshold and coefficient are read only while the group is visible; a failed
        // threshold marks nothing but still counts as a read failure.
        if (!device.abortState && form_.visible(kExtra)) {
            if (device.ReadValue("+p", value) && !Refused(value))
                queue.PostText(Ref("etKey"), value);
            else
                failed = true;
            // A coefficient counts only when the answer is accepted and not empty; that outcome
            // marks both labels.
            const bool coefficient = device.ReadValue("+k", value) && !Refused(value) && !value.empty();
            if (coefficient)
                queue.PostText(Ref("Edit1"), value);
            for (const char* label : {"Label1", "Label2"})
                coefficient ? device.MarkConfirmed(Ref(label)) : device.MarkFailed(Ref(label));
            failed |= !coefficient;
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // All failures of one read end in a single log line.
    if (failed)
        device.Log(kReadError);
}

void TForm7::WriteToDevice(TDevVeltra& device)
{
    if (device.abortState)
        return;
    bool failed = false;
    try {
        const bool led = form_.checked("CheckBox1");
        const bool buzzer = form_.checked("CheckBox2");
        // The flags mirror the read: both 3, buzzer alone 2, LED alone 1, neither 0.
        const char* flags = led && buzzer ? "3" : buzzer ? "2" : led ? "1" : "0";
        const std::string command = std::string("+i=") + flags;
        const bool written = SendMarked(device, command, Ref("CheckBox1"));
        // SendMarked marks CheckBox1; CheckBox2 is marked with the same outcome.
        written ? device.MarkConfirmed(Ref("CheckBox2")) : device.MarkFailed(Ref("CheckBox2"));
        failed |= !written;
        if (!device.abortState) {
            // Text that gives no pause is sent as 0; 20 half-seconds goes out as "+m=14".
            const int pause = PauseItemValue(form_.text(kPauses)).value_or(0);
            failed |=
                !SendMarked(device, "+m=" + WriteHex(static_cast<std::uint32_t>(pause), 2), Ref("lbPause"));
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        device.Log(kWriteError);
}

} // namespace nvx
