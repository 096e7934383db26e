/*
 * Builds the antenna frequency rows on a shared form model, keeps their dependent fields in step,
 * and moves the antenna frequencies to and from the panel. Changes on the interface side arrive
 * through the form subscription: a megahertz list sets its row's second field, and any change to
 * the reference row recomputes the deviation label. The write job reads that label back as a
 * signed number, adds it to each antenna row's frequency and sends both as eight hex digits. The
 * read then asks the panel for its pair and posts it, two decimal digits per label, through the
 * device queue.
 */
#include "radio/AntennaFrequencies.h"

#include <exception>
#include <vector>

#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "link/xModem.h"
#include "pages/CheckedExchange.h"
#include "radio/RadioSystemWire.h"

namespace nvx {

namespace {

constexpr const char* kWriteError = "Ошибка при записи частот антенн!";
constexpr const char* kReadError = "Ошибка при чтении частот антенн!";
constexpr const char* kIncomplete = "Частоты антенн заданы не полностью: нужны две цифры в каждом поле";

// The four control names of one frequency row, in the order FrequencyOf reads them: the megahertz
// list, then three two-digit edits.
struct FrequencyRow {
    const char* list;
    const char* second; // read only: follows the list
    const char* third;  // entered
    const char* fourth;
};
// The nominal row is built with "25", "99", "85", "00" and every field disabled; it is the base
// the deviation is taken from.
constexpr FrequencyRow kNominal{"ComboBox4", "Edit13", "Edit14", "Edit16"};
constexpr FrequencyRow kReference{"ComboBox1", "Edit1", "Edit2", "Edit4"};
constexpr FrequencyRow kAntenna1{"ComboBox2", "Edit5", "Edit6", "Edit8"};
constexpr FrequencyRow kAntenna2{"ComboBox3", "Edit9", "Edit10", "Edit12"};
// Read-back labels for the two antenna frequencies; each label takes two decimal digits, in order.
constexpr const char* kReadBack1[] = {"Label7", "Label10", "Label11", "Label12"};
constexpr const char* kReadBack2[] = {"Label16", "Label15", "Label14", "Label13"};
constexpr const char* kDeviation = "Label9";

// Exactly two ASCII digits; an empty or one-digit field fails, so a half-typed entry yields no
// frequency.
bool IsTwoDigits(const std::string& text)
{
    return text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9';
}

// ASCII letters, digits and underscore are the characters the read-back scan accepts around a
// comma; ReadHex still decides whether they are hexadecimal.
bool IsWordCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The list starts at its first item "25". The second and fourth fields are always disabled. Only
// the third field takes typing, limited to two characters, and only when `entered` is set.
void AddRow(FormModel& form, const FrequencyRow& row, const char* second, const char* third, bool entered)
{
    Control& list = form.add(row.list, ControlKind::ComboBox, "25");
    list.items = {"25", "26"};
    list.index = 0;
    list.enabled = entered;
    form.add(row.second, ControlKind::Edit, second).enabled = false;
    Control& digits = form.add(row.third, ControlKind::Edit, third);
    digits.maxLength = 2;
    digits.enabled = entered;
    form.add(row.fourth, ControlKind::Edit, "00").enabled = false;
}

std::optional<std::uint32_t> RowFrequency(const FormModel& form, const FrequencyRow& row)
{
    return FrequencyOf(form.text(row.list), form.text(row.second), form.text(row.third),
                       form.text(row.fourth));
}

} // namespace

std::optional<std::uint32_t> FrequencyOf(const std::string& megahertz, const std::string& second,
                                         const std::string& third, const std::string& fourth)
{
    // Example: "26", "00", "15", "00" passes the check and reads as the decimal 26001500.
    for (const std::string* field : {&megahertz, &second, &third, &fourth})
        if (!IsTwoDigits(*field))
            return std::nullopt;
    return ReadDecimal(megahertz + second + third + fourth);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> ReadBackFrequencies(const std::string& answer)
{
    // Each comma is tried in turn. The first one with eight word characters on both sides decides
    // the result, even when those characters turn out not to be hexadecimal.
    for (std::size_t comma = answer.find(','); comma != std::string::npos;
         comma = answer.find(',', comma + 1)) {
        // comma + 9 > size means fewer than eight characters follow the comma: a comma at index 8
        // needs an answer of at least 17 characters.
        if (comma < 8 || comma + 9 > answer.size())
            continue;
        const std::string first = answer.substr(comma - 8, 8);
        const std::string second = answer.substr(comma + 1, 8);
        bool words = true;
        for (char c : first + second)
            words &= IsWordCharacter(c);
        if (!words)
            continue;
        const auto f1 = ReadHex(first);
        const auto f2 = ReadHex(second);
        if (!f1 || !f2)
            return std::nullopt;
        return std::pair{*f1, *f2};
    }
    return std::nullopt;
}

AntennaGroup::AntennaGroup(TDevVeltra& device, FormModel& form) : device_(device), form_(form)
{
    // An existing group box is reused. A newly added one starts hidden, which also stops Button1's
    // action from queuing the job.
    if (!form_.has(kGroup))
        form_.add(kGroup, ControlKind::GroupBox, "Антены").visible = false;
    form_.add("RzGroupBox11", ControlKind::GroupBox, "Эталонная частота");
    form_.add("lbF0", ControlKind::Label, "Fэ0");
    AddRow(form_, kNominal, "99", "85", false);
    form_.add("lbF1", ControlKind::Label, "Fэ1");
    AddRow(form_, kReference, "99", "85", true);
    form_.add(kDeviation, ControlKind::Label, "Погрешность 0");
    form_.add("RzGroupBox12", ControlKind::GroupBox, "Антена 1 (ANT1)");
    AddRow(form_, kAntenna1, "99", "85", true);
    form_.add("RzGroupBox13", ControlKind::GroupBox, "Антена 2 (ANT2)");
    AddRow(form_, kAntenna2, "99", "85", true);
    form_.add("Label8", ControlKind::Label, "Прочитано из панели:");
    for (const char* label : kReadBack1)
        form_.add(label, ControlKind::Label);
    for (const char* label : kReadBack2)
        form_.add(label, ControlKind::Label);
    // Usable once a connection is made.
    form_.add("Button1", ControlKind::Button, "З&аписать").enabled = false;
    // The action only queues job 38 for the link thread; the exchange itself runs in the job
    // registered below.
    form_.setAction("Button1", [this] {
        if (TModem* link = device_.Link(); link && Shown())
            link->SetJob(kJobWrite);
    });
    // The subscription id is kept so the destructor can remove this callback, which captures
    // `this`.
    subscription_ = form_.subscribe([this](const std::string& name) { OnControlChanged(name); });

    // On the link thread: commands stay locked for the whole exchange, a previous abort is
    // cleared, and the read runs only after a successful write.
    device.RegisterJob(kJobWrite, [this] {
        device_.LockCommands();
        device_.abortState = false;
        if (Write(device_))
            Read(device_);
        device_.UnlockCommands();
    });
}

AntennaGroup::~AntennaGroup()
{
    form_.unsubscribe(subscription_);
}

void AntennaGroup::OnControlChanged(const std::string& name)
{
    // Only the three entered rows follow their lists; the nominal row's list is disabled and has
    // no rule here.
    if (name == kReference.list)
        FollowMegahertz(kReference.list, kReference.second);
    else if (name == kAntenna1.list)
        FollowMegahertz(kAntenna1.list, kAntenna1.second);
    else if (name == kAntenna2.list)
        FollowMegahertz(kAntenna2.list, kAntenna2.second);
    // Any field of the reference row refreshes the deviation, including the second field that
    // FollowMegahertz has just set.
    if (name == kReference.list || name == kReference.second || name == kReference.third ||
        name == kReference.fourth)
        ShowDeviation();
}

void AntennaGroup::FollowMegahertz(const char* list, const char* edit)
{
    // "26" gives "00" and anything else gives "99", so a row reads 2599xx00 with 25 and 2600xx00
    // with 26.
    const std::string digits = form_.text(list) == "26" ? "00" : "99";
    if (form_.text(edit) != digits)
        form_.setText(edit, digits);
}

void AntennaGroup::ShowDeviation()
{
    // Example: nominal 25998500 and entered "25", "99", "70", "00" (25997000) give "Погрешность
    // -1500". The subtraction is done in long long so that a lower entry yields a negative number.
    const auto nominal = RowFrequency(form_, kNominal);
    const auto entered = RowFrequency(form_, kReference);
    // An incomplete entry shows no number, so no write can take a stale one.
    const std::string text =
        nominal && entered ? "Погрешность " + std::to_string(static_cast<long long>(*entered) - *nominal)
                           : std::string("Погрешность");
    if (form_.text(kDeviation) != text)
        form_.setText(kDeviation, text);
}

std::optional<std::string> AntennaGroup::FrequencyCommand() const
{
    // The deviation is taken back from the label text, so the write uses what the user saw. The
    // bare word with no number gives nothing and stops the write.
    const auto deviation = FirstSignedNumberIn(form_.text(kDeviation));
    const auto f1 = RowFrequency(form_, kAntenna1);
    const auto f2 = RowFrequency(form_, kAntenna2);
    if (!deviation || !f1 || !f2)
        return std::nullopt;
    // Each antenna frequency is shifted by the deviation and written as eight hex digits: with a
    // deviation of -1500, 25998500 is sent as the hex of 25997000.
    auto hex = [&](std::uint32_t f) { return WriteHex(static_cast<std::uint32_t>(f + *deviation), 8); };
    return "+Freq=" + hex(*f1) + "," + hex(*f2);
}

bool AntennaGroup::Write(TDevVeltra& device)
{
    try {
        const auto command = FrequencyCommand();
        if (!command) {
            device.Log(kIncomplete);
            return false;
        }
        std::string value;
        // Success needs both a value from ReadValue and an answer that Refused does not flag. Only
        // a refusal names the command as failed; every other failure, exceptions included, ends in
        // the write error log.
        if (device.ReadValue(*command, value) && !Refused(value))
            return true;
        if (Refused(value))
            device.NoteFailed(*command);
    } catch (const std::exception&) {
    }
    device.Log(kWriteError);
    return false;
}

bool AntennaGroup::Read(TDevVeltra& device)
{
    // The panel reports the frequencies it was last given: they are sent first.
    if (!Write(device))
        return false;
    // All read-back labels and the heading label are marked confirmed or failed together, by the
    // single outcome of the read.
    std::vector<const char*> marked(std::begin(kReadBack1), std::end(kReadBack1));
    marked.insert(marked.end(), std::begin(kReadBack2), std::end(kReadBack2));
    marked.push_back("Label8");
    std::string value;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frequencies;
    try {
        if (device.ReadValue("+Freq?", value) && !Refused(value))
            frequencies = ReadBackFrequencies(value);
    } catch (const std::exception&) {
    }
    for (const char* label : marked)
        frequencies ? device.MarkConfirmed({&form_, label}) : device.MarkFailed({&form_, label});
    if (!frequencies) {
        device.Log(kReadError);
        return false;
    }
    // The labels are filled through the device queue, not with setText. The decimal text is cut
    // into pairs: 25998485 gives "25", "99", "84", "85", and a shorter number leaves the last
    // labels empty.
    auto show = [&](std::uint32_t frequency, const char* const(&labels)[4]) {
        const std::string digits = std::to_string(frequency);
        for (std::size_t i = 0; i < 4; ++i)
            device.Queue().PostText({&form_, labels[i]},
                                    2 * i < digits.size() ? digits.substr(2 * i, 2) : "");
    };
    show(frequencies->first, kReadBack1);
    show(frequencies->second, kReadBack2);
    return true;
}

} // namespace nvx
