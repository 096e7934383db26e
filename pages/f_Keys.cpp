/*
 * Reads and writes the codes page: the programming code and up to kCodeCount arming codes, each
 * with one box per partition and a duress box. The read asks for the count, then the programming
 * code, then each record in turn. It holds everything until the last record arrives, then posts
 * the values to the interface queue and confirms the marks. The write builds the records from the
 * form and sends nothing when any code equals the programming code; otherwise it sends the count,
 * the programming code and then each record. On the interface thread, partitions that the
 * partitions page reports as 24-hour have their boxes cleared and disabled, both on defaults and
 * each time the page is shown; code edits are normalised as they are typed.
 */
#include "pages/f_Keys.h"

#include <chrono>
#include <thread>

#include "core/NumberText.h"
#include "core/PageBaseOps.h"
#include "device/DevVeltra.h"
#include "device/FactoryDefaults.h"
#include "device/PageDirectory.h"
#include "pages/CheckedExchange.h"
#include "pages/RazdWire.h"
#include "pages/f_Razd.h"
#include "radio/f_Bibelot.h"

namespace nvx {

namespace {

constexpr const char* kReadError = "Ошибка при чтении кодов!";
constexpr const char* kWriteError = "Ошибка при записи кодов!";
constexpr const char* kConflictTitle = "Внимание! \"Коды\" не записаны.";
constexpr const char* kConflictText =
    "Код для программирования совпадает с кодом постановки/снятия.\n\r"
    "Измените код постановки/снятия или код для программирования\n\r"
    "и перезапишите \"Коды\".";
constexpr const char* kProgrammingCode = "meMCode";
constexpr const char* kProgrammingMark = "lbMCode";
constexpr const char* kCountMark = "lbColCode";
constexpr const char* kDefaultProgrammingCode = "1111";

const ValueForm kCountForm = [](const std::string& v) { return DecodeCodeCount(v).has_value(); };
const ValueForm kRecordForm = [](const std::string& v) { return DecodeCodeRecord(v).has_value(); };
// Accepts an answer of at least four characters whose first four are already in the form
// NormaliseCode gives; anything after them is ignored.
const ValueForm kProgrammingForm = [](const std::string& v) {
    return v.size() >= 4 && NormaliseCode(v.substr(0, 4)) == v.substr(0, 4);
};

// Code i is addressed by i − 1 written as a single digit by WriteHex, so code 1 goes out as "+k"
// followed by the digit for 0.
std::string IndexDigit(int i)
{
    return WriteHex(static_cast<unsigned>(i - 1), 1);
}

}  // namespace

std::string TformKeys::CodeName(int i) { return "etCode" + std::to_string(i); }
std::string TformKeys::PartitionBoxName(int i, int p) { return "cbRazd" + std::to_string(i) + std::to_string(p); }
std::string TformKeys::DuressName(int i) { return "cbForce" + std::to_string(i); }
std::string TformKeys::RowLabelName(int i) { return "lbCode" + std::to_string(i); }

TformKeys::TformKeys(TDevVeltra& device)
    : TformIncl("formKeys", page_id::kCodes, "Ключи Touch Memory"), device_(device)
{
    form_.add(kProgrammingMark, ControlKind::Label, "Код для программирования");
    form_.add(kProgrammingCode, ControlKind::MaskEdit, kDefaultProgrammingCode, kDefaultProgrammingCode).maxLength = 4;
    form_.add("lbMCodeNote", ControlKind::Label,
              "Код для программирования служит для изменения настроек с клавиатуры, коды 1–10 — для "
              "постановки на охрану и снятия с охраны.");
    form_.add("lbColNumber", ControlKind::Label, "№");
    form_.add(kCountMark, ControlKind::Label, "Код");
    form_.add("lbColRazd", ControlKind::Label, "Номера разделов");
    form_.add("lbColForce", ControlKind::Label, "Снятие под принуждением");
    for (int p = 1; p <= kPartitionCount; ++p)
        form_.add("lbRazd" + std::to_string(p), ControlKind::Label, std::to_string(p));
    for (int i = 1; i <= kCodeCount; ++i) {
        form_.add(RowLabelName(i), ControlKind::Label, std::to_string(i));
        form_.add(CodeName(i), ControlKind::MaskEdit, "0000", "0000").maxLength = 4;
        for (int p = 1; p <= kPartitionCount; ++p)
            form_.add(PartitionBoxName(i, p), ControlKind::CheckBox, {}, "false");
        form_.add(DuressName(i), ControlKind::CheckBox, {}, "false");
    }
    form_.add("lbNote", ControlKind::Label, "* 24-часовой раздел не имеет кода постановки/снятия.");
    // The subscription is removed in the destructor, so the callback that captures this cannot
    // outlive the page.
    subscription_ = form_.subscribe([this](const std::string& name) { OnChanged(name); });
}

TformKeys::~TformKeys()
{
    form_.unsubscribe(subscription_);
}

// ---- reading and writing (link thread) ----

void TformKeys::ReadFromDevice(TDevVeltra& device)
{
    // Only outside a whole-device read are the partitions page's settings read here, before the
    // codes.
    if (!device.AllPages())
        if (auto* partitions = dynamic_cast<TformRazd*>(device.Pages().Find(page_id::kPartitions)))
            partitions->ReadPartitionSettings(device);
    ReadCodes(device);
}

void TformKeys::WriteToDevice(TDevVeltra& device)
{
    WriteCodes(device);
}

void TformKeys::ReadCodes(TDevVeltra& device)
{
    // An abort skips the read without logging kReadError; any other failure logs it once.
    if (device.abortState)
        return;
    if (!ReadSteps(device))
        device.Log(kReadError);
}

bool TformKeys::ReadSteps(TDevVeltra& device)
{
    // Nothing is shown until every code has arrived: a partial set would look like the panel's.
    auto query = [&](const std::string& command, const std::string& mark, const ValueForm& form,
                     std::string& value) {
        // Each query turns its label pending; a failed exchange or a refusal turns the label red
        // and ends the read with no value posted.
        device.MarkPending(Ref(mark));
        if (device.ExchangeMarked(command, {}, value, form) && !Refused(value))
            return true;
        device.MarkFailed(Ref(mark));
        return false;
    };
    std::string value;
    // The count comes first because it bounds the record loop below.
    if (!query("+k", kCountMark, kCountForm, value))
        return false;
    // The form passed with this query is DecodeCodeCount itself, so the value it accepted decodes
    // here.
    const int count = *DecodeCodeCount(value);
    // An abort returns true so that no read error is logged, and it leaves the page as it was.
    if (device.abortState)
        return true;
    if (!query("+fmr", kProgrammingMark, kProgrammingForm, value))
        return false;
    const std::string programming = value.substr(0, 4);
    CodeRecords records;
    for (int i = 1; i <= count; ++i) {
        if (device.abortState)
            return true;
        // For example, code 3 is asked for with "+k" and the digit for 2, and its label is the one
        // marked.
        if (!query("+k" + IndexDigit(i), RowLabelName(i), kRecordForm, value))
            return false;
        records[static_cast<std::size_t>(i - 1)] = *DecodeCodeRecord(value);
    }
    // The marks are confirmed only here, after every record has arrived.
    device.MarkConfirmed(Ref(kCountMark));
    device.MarkConfirmed(Ref(kProgrammingMark));
    device.Queue().PostText(Ref(kProgrammingCode), programming);
    ShowRecords(device, records, count);
    for (int i = 1; i <= count; ++i)
        device.MarkConfirmed(Ref(RowLabelName(i)));
    return true;
}

// Codes 1..`shown` show their records; the others keep their text and lose their boxes.
void TformKeys::ShowRecords(TDevVeltra& device, const CodeRecords& records, int shown)
{
    TOutArray& queue = device.Queue();
    for (int i = 1; i <= kCodeCount; ++i) {
        const CodeRecord& record = records[static_cast<std::size_t>(i - 1)];
        const bool showsRecord = i <= shown;
        if (showsRecord)
            queue.PostText(Ref(CodeName(i)), record.code);
        // Rows past `shown` decode 0, so all their partition boxes and their duress box go off.
        // With shown 3, code 5 keeps its text but loses its boxes.
        const PartitionFlags flags = DecodePartitionBits(showsRecord ? record.partitions : 0);
        for (int p = 1; p <= kPartitionCount; ++p)
            queue.PostBool(Ref(PartitionBoxName(i, p)), flags[static_cast<std::size_t>(p - 1)]);
        queue.PostBool(Ref(DuressName(i)), showsRecord && record.duress);
    }
}

void TformKeys::WriteCodes(TDevVeltra& device)
{
    if (!WriteSteps(device))
        device.Log(kWriteError);
}

CodeRecords TformKeys::RecordsToSend(TDevVeltra& device, bool& conflict)
{
    const std::string programming = NormaliseCode(form_.text(kProgrammingCode));
    CodeRecords records;
    conflict = false;
    for (int i = 1; i <= kCodeCount; ++i) {
        CodeRecord& record = records[static_cast<std::size_t>(i - 1)];
        PartitionFlags flags{};
        for (int p = 1; p <= kPartitionCount; ++p) {
            const std::string box = PartitionBoxName(i, p);
            // A disabled box, which belongs to a 24-hour partition, adds no flag; if it is still
            // checked, the form is told to uncheck it.
            if (form_.enabled(box))
                flags[static_cast<std::size_t>(p - 1)] = form_.checked(box);
            else if (form_.checked(box))
                device.Queue().PostBool(Ref(box), false);
        }
        record.partitions = EncodePartitionBits(flags);
        // Code and duress are taken from the form only for a record in use; the others keep what
        // CodeRecord gives them.
        if (record.InUse()) {
            record.code = NormaliseCode(form_.text(CodeName(i)));
            record.duress = form_.checked(DuressName(i));
        }
        // Once any record matches the programming code, conflict stays true.
        conflict = conflict || record.code == programming;
    }
    return records;
}

bool TformKeys::WriteSteps(TDevVeltra& device)
{
    bool conflict = false;
    CodeRecords records = RecordsToSend(device, conflict);
    // An abort after the records are gathered sends nothing and logs no error.
    if (device.abortState)
        return true;
    // A conflict sends nothing at all. The programming label turns red, the title is logged, and a
    // notice explains; returning true keeps the generic write error out of the log.
    if (conflict) {
        device.MarkFailed(Ref(kProgrammingMark));
        device.Log(kConflictTitle);
        device.Queue().PostNotice(kConflictText, kConflictTitle);
        return true;
    }
    // The page then shows every row exactly as it stands after CleanUpCodes, which is what will be
    // sent.
    const int count = CleanUpCodes(records);
    ShowRecords(device, records, kCodeCount);

    // A refused count is marked and reported, but the codes still go: they are what the user wants kept.
    bool ok = SendMarked(device, "+k=" + WriteHex(static_cast<unsigned>(count), 1), Ref(kCountMark));
    const std::string programming = NormaliseCode(form_.text(kProgrammingCode));
    // A refused programming code stops the write; the false return makes WriteCodes log
    // kWriteError.
    if (!SendMarked(device, "+fmw=" + programming, Ref(kProgrammingMark)))
        return false;
    // The count went first, so a code the panel did not take may leave an old one active: every code
    // not written is marked and named.
    std::string notWritten;
    // On the first refused code, that code and every later one are marked and named. With count 5
    // and code 3 refused, the list reads "3, 4, 5". An abort breaks out without marking.
    for (int i = 1; i <= count; ++i) {
        if (device.abortState)
            break;
        if (SendMarked(device, "+k" + IndexDigit(i) + "=" + EncodeCodeRecord(records[static_cast<std::size_t>(i - 1)]),
                               Ref(RowLabelName(i))))
            continue;
        for (int rest = i; rest <= count; ++rest) {
            device.MarkFailed(Ref(RowLabelName(rest)));
            notWritten += (notWritten.empty() ? "" : ", ") + std::to_string(rest);
        }
        break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!notWritten.empty()) {
        device.Log(std::string(kWriteError) + " Не записаны коды " + notWritten +
                   ": коды на панели могут быть неполными.");
        // True, because a more specific message than kWriteError has just been logged.
        return true;
    }
    // Here ok is false only when the count was refused, so the generic error follows.
    return ok;
}

// ---- rules (interface thread) ----

void TformKeys::ApplyTwentyFourHour(int partition, bool on)
{
    // Turning a partition on clears and locks its box in every row; turning it off only unlocks
    // the box and restores no check.
    for (int i = 1; i <= kCodeCount; ++i) {
        const std::string box = PartitionBoxName(i, partition);
        if (on)
            form_.setChecked(box, false);
        form_.setEnabled(box, !on);
    }
}

void TformKeys::SetDefaults()
{
    TformIncl::SetDefaults();
    // Codes 1 and 2 get kFactoryMasterKey and kSecondDefaultCode, each with partitions 1 and 2
    // checked.
    for (int i = 1; i <= 2; ++i) {
        form_.setText(CodeName(i), i == 1 ? kFactoryMasterKey : kSecondDefaultCode);
        for (int p = 1; p <= 2; ++p)
            form_.setChecked(PartitionBoxName(i, p), true);
    }
    form_.setChecked(DuressName(2), true);
    // This runs after the boxes are checked, so a 24-hour partition ends up unchecked and locked
    // even though it was just defaulted.
    if (auto* partitions = dynamic_cast<TformRazd*>(device_.Pages().Find(page_id::kPartitions)))
        for (int p = 1; p <= kPartitionCount; ++p)
            if (partitions->IsTwentyFourHour(p))
                ApplyTwentyFourHour(p, true);
}

void TformKeys::OnChanged(const std::string& name)
{
    // A change under the form's own name signals that the page was shown; JustShown decides
    // whether this is a fresh showing.
    if (name == form_.name()) {
        if (JustShown(name))
            PageShown();
        return;
    }
    if (name == kProgrammingCode || name.starts_with("etCode")) {
        const std::string text = form_.text(name);
        // setText is called only when the text differs, so if it raises a change again, the second
        // pass finds the text settled and stops.
        if (const std::string settled = NormaliseCode(text); settled != text)
            form_.setText(name, settled);
    }
}

void TformKeys::PageShown()
{
    // Every partition is applied, on or off, so one switched back from 24-hour is unlocked as
    // well.
    if (auto* partitions = dynamic_cast<TformRazd*>(device_.Pages().Find(page_id::kPartitions)))
        for (int p = 1; p <= kPartitionCount; ++p)
            ApplyTwentyFourHour(p, partitions->IsTwentyFourHour(p));
    if (auto* keyfobs = dynamic_cast<TformBibelot*>(device_.Pages().Find(page_id::kKeyfobs)))
        keyfobs->CheckPartitions();
}

}  // namespace nvx
