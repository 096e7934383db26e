#include "shell/ProfileComparison.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "device/PageDirectory.h"

namespace nvx {

namespace {

constexpr const char* kFailedColour = "clRed";

// Keys a page stores that are no settings of the panel, never compared: readings of the moment
// (the clock, the signal, the loops' live values and states, the partitions' arming states), views
// that only mirror another field, action buttons, and fields the page neither reads from the panel
// nor sends with its write.
const std::map<std::string, std::set<std::string>>& NonSettingKeys()
{
    static const std::map<std::string, std::set<std::string>> keys{
        {"formCommon",
         {"etTime", "etSignal", "etError", "btnSync", "btnStart", "btnStop", "btnReboot", "btLamptest",
          // The antenna group's entries are sent by its own button only, and a read fills its
          // read-back labels, never these; the nominal row and the digits after a list are fixed.
          "ComboBox1", "Edit1", "Edit2", "Edit4", "ComboBox2", "Edit5", "Edit6", "Edit8", "ComboBox3", "Edit9",
          "Edit10", "Edit12", "ComboBox4", "Edit13", "Edit14", "Edit16", "Button1"}},
        {"formFSettings", {"btnClearSystem"}},
        {"formShleif",
         {"btnThresholds", "etState1", "etState2", "etKOMtsn1", "etKOMts2n1",
          // The four-boundary view mirrors the five-boundary one, which alone is written.
          "etKZ2n1", "etAlarmn1", "etWarnn1", "etNormn1",
          // The exit delays shown here are the partitions page's.
          "meIN1", "meIN2"}},
        {"formRazd",
         {"etState1", "etState2", "etState3", "etState4", "etState5", "etState6",
          // A partition's number is always its row's; the write resets it so.
          "cbR1", "cbR2", "cbR3", "cbR4", "cbR5", "cbR6"}},
    };
    return keys;
}

bool NonSetting(const std::string& section, const std::string& key)
{
    const auto found = NonSettingKeys().find(section);
    return found != NonSettingKeys().end() && found->second.count(key) != 0;
}

struct RowCaption {
    const char* section;
    const char* prefix;  // followed by the row number
    const char* caption; // "%" stands for the row number
    bool notSent;        // a page write does not send the field as shown
};

// Fields of numbered rows, which have no label of their own; the longer prefix first.
constexpr RowCaption kRowCaptions[] = {
    {"formRadio", "btnAdd", "Радиодатчик %: добавлен", true},
    {"formRadio", "etT", "Радиодатчик %: тип", true},
    {"formRadio", "cbZn", "Радиодатчик %: тип зоны", false},
    {"formRadio", "cbZ", "Радиодатчик %: задержка", false},
    {"formRadio", "cbR", "Радиодатчик %: раздел", false},
    {"formBibelot", "btnAdd", "Брелок %: добавлен", true},
    // The partitions write always sends quick arming on and no waiting for an empty log.
    {"formRazd", "cbQuick1", "Раздел %: быстрая постановка", true},
    {"formRazd", "cbQuick2", "Раздел %: быстрая постановка 2", true},
    {"formRazd", "cbEmpty", "Раздел %: ожидание пустого журнала", true},
    {"formRazd", "cbSiren", "Раздел %: сирена, зуммер", false},
    {"formRazd", "ko", "Раздел %: OK2", false},
    {"formRazd", "cb24h", "Раздел %: 24 часа", false},
    {"formRazd", "cbFire", "Раздел %: пожарный", false},
    {"formRazd", "meIN", "Раздел %: задержка на выход (сек.)", false},
    {"formRazd", "pp", "Раздел %: возможность пожара", false},
    {"formRazd", "CheckBox", "Разделы, управляемые кнопкой «ВЫХОД»: %", false},
    // The page shows its two loops as 101 and 102.
    {"formShleif", "cbNorm", "Шлейф 10%: нормальное состояние", false},
    {"formShleif", "cbRazdNum", "Шлейф 10%: раздел", false},
    {"formShleif", "cbZn", "Шлейф 10%: тип зоны", false},
    {"formShleif", "meTO", "Шлейф 10%: задержка на вход, с", false},
    {"formShleif", "etNomZone", "R%, кОм", false},
    {"formKeys", "etCode", "Код %", false},
    {"formKeys", "cbForce", "Код %: снятие под принуждением", false},
    {"formWays", "etP", "Канал %: номер телефона", false},
    {"formWays", "cb", "Канал %: тип передачи", false},
    {"formATests", "cbH", "Автотест %: часы", false},
    {"formATests", "cbM", "Автотест %: минуты", false},
};

struct GridCaption {
    const char* section;
    const char* prefix;  // followed by the row number and a one-digit column number
    const char* caption; // "%1" stands for the row number, "%2" for the column number
};

// Check boxes of a grid, named by row and column: a code's or a keyfob's partitions.
constexpr GridCaption kGridCaptions[] = {
    {"formKeys", "cbRazd", "Код %1: раздел %2"},
    {"formBibelot", "cb", "Брелок %1: раздел %2"},
};

// Single fields named by a label of the page that is not named after them.
const std::map<std::pair<std::string, std::string>, std::string>& FieldLabels()
{
    static const std::map<std::pair<std::string, std::string>, std::string> labels{
        {{"formRazd", "eca"}, "lca"},
        {{"formRazd", "MaskEdit1"}, "Label6"},
        {{"formGPRS", "cbTime"}, "lbGPRSTimeOut"},
        {{"formWays", "rdo1"}, "ldo1"},
        {{"formWays", "rdo2"}, "ldo2"},
        // The characteristics are shown in value labels, whose own text is the value.
        {{"formFSettings", "rlbI"}, "lbI"},
        {{"formFSettings", "rlbRT"}, "lbRT"},
        {{"formFSettings", "rlbRN"}, "lbRN"},
        {{"formFSettings", "rlbRC"}, "lbRC"},
        {{"formFSettings", "ComboBox2"}, "RzLabel3"},
        {{"formATests", "ComboBox1"}, "Label1"},
        {{"formATests", "caa"}, "laa"},
        {{"formATests", "CheckBox1"}, "Label4"},
        {{"formATests", "cbRstEvent"}, "lRstEv"},
        {{"formATests", "cbVosst"}, "lbEvents"},
        {{"formATests", "ewi"}, "lwi"},
    };
    return labels;
}

// Single fields whose words the page shows in no label of their own.
const std::map<std::pair<std::string, std::string>, std::string>& FieldCaptions()
{
    static const std::map<std::pair<std::string, std::string>, std::string> captions = [] {
        std::map<std::pair<std::string, std::string>, std::string> c{
            {{"formCommon", "RzComboBox1"}, "Время блокировки клавиатуры"},
            {{"formCommon", "cbSyr"}, "Включать сирену при нажатии тревожной кнопки: на клавиатуре"},
            {{"formCommon", "cbSyrB"}, "Включать сирену при нажатии тревожной кнопки: на брелоке"},
            {{"formShleif", "etKZn1"}, "Порог: КЗ / Оба замкнуты"},
            {{"formShleif", "etZAMn1"}, "Порог: Оба замкнуты / 2-й замкнут, 1-й разомкнут"},
            {{"formShleif", "etZAM2n1"}, "Порог: 2-й замкнут, 1-й разомкнут / 1-й замкнут, 2-й разомкнут"},
            {{"formShleif", "etZAM1n1"}, "Порог: 1-й замкнут, 2-й разомкнут / Оба разомкнуты"},
            {{"formShleif", "etRAZn1"}, "Порог: Оба разомкнуты / Обрыв"},
            {{"formFSettings", "HBox"}, "Сообщать о разряде батареи датчика в указанное время: часы"},
            {{"formFSettings", "MBox"}, "Сообщать о разряде батареи датчика в указанное время: минуты"},
            {{"formATests", "DeltaHours"}, "Дополнительный автотест: часы"},
            {{"formATests", "DeltaMinuts"}, "Дополнительный автотест: минуты"},
        };
        // The siren modes: one radio button per column (rb1 fire, rb2 fire possibility, rb3
        // burglary alarm) and mode.
        const char* columns[] = {"Пожар", "Возможность пожара", "Охранная тревога"};
        const char* modes[] = {"Выключена", "Работает с частотой 1Гц", "Работает с частотой 0,5 Гц", "Включена"};
        for (int column = 0; column < 3; ++column)
            for (int mode = 0; mode < 4; ++mode)
                c[{"formRazd", "rb" + std::to_string(column + 1) + std::to_string(mode + 1)}] =
                    std::string("Сирена, ") + columns[column] + ": " + modes[mode];
        // Between channels n and n + 1 a pair of buttons: rb(2n - 1) "И", rb(2n) "Или".
        for (int n = 1; n < 8; ++n)
            for (const auto& [number, link] : {std::pair{2 * n - 1, "И"}, std::pair{2 * n, "Или"}})
                c[{"formWays", "rb" + std::to_string(number)}] =
                    "Каналы " + std::to_string(n) + " и " + std::to_string(n + 1) + ": " + link;
        return c;
    }();
    return captions;
}

// A row or column number without its leading zeros: "01" gives "1".
std::string Unpadded(std::string number)
{
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    return number;
}

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

const RowCaption* RowOf(const std::string& section, const std::string& key, std::string& row)
{
    for (const RowCaption& r : kRowCaptions) {
        const std::string prefix = r.prefix;
        if (section != r.section || key.compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size())
            continue;
        row = key.substr(prefix.size());
        if (!AllDigits(row))
            continue;
        row = Unpadded(row);
        return &r;
    }
    return nullptr;
}

std::string GridCaptionOf(const std::string& section, const std::string& key)
{
    for (const GridCaption& g : kGridCaptions) {
        const std::string prefix = g.prefix;
        if (section != g.section || key.compare(0, prefix.size(), prefix) != 0 || key.size() < prefix.size() + 2)
            continue;
        const std::string digits = key.substr(prefix.size());
        if (!AllDigits(digits))
            continue;
        std::string caption = g.caption;
        caption.replace(caption.find("%1"), 2, Unpadded(digits.substr(0, digits.size() - 1)));
        caption.replace(caption.find("%2"), 2, digits.substr(digits.size() - 1));
        return caption;
    }
    return {};
}

// A label's text as one line: the page breaks and pads some labels to fit its layout.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Single fields a page write does not send: the radio system's characteristics change only by
// a reset of the radio system, never by the page's write.
const std::set<std::pair<std::string, std::string>>& NotSentFields()
{
    static const std::set<std::pair<std::string, std::string>> fields{
        {"formFSettings", "rlbI"},
        {"formFSettings", "rlbRT"},
        {"formFSettings", "rlbRN"},
        {"formFSettings", "rlbRC"},
    };
    return fields;
}

bool NotSent(const std::string& section, const std::string& key)
{
    if (NotSentFields().count({section, key}) != 0)
        return true;
    std::string row;
    const RowCaption* r = RowOf(section, key, row);
    return r && r->notSent;
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool HasOwnCaption(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::StyledRadioButton:
    case ControlKind::Label:
    case ControlKind::StyledLabel:
    case ControlKind::GroupBox:
        return true;
    default:
        return false;
    }
}

// The name without its lower-case type prefix: "etPhone1" gives "Phone1".
std::string Stem(const std::string& name)
{
    std::size_t at = 0;
    while (at < name.size() && std::islower(static_cast<unsigned char>(name[at])))
        ++at;
    return at < name.size() ? name.substr(at) : name;
}

std::string TrailingNumber(const std::string& name)
{
    std::size_t at = name.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1])))
        --at;
    return name.substr(at);
}

std::string ShownValue(const FormModel& form, const std::string& key, const std::string& value)
{
    if (!form.has(key))
        return value;
    const Control c = form.get(key);
    switch (c.kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::StyledRadioButton:
        return value == "1" ? "да" : value == "0" ? "нет" : value;
    case ControlKind::ComboBox:
    case ControlKind::ExtComboBox:
    case ControlKind::RadioGroup: {
        int index = -1;
        try {
            index = std::stoi(value);
        } catch (const std::exception&) {
            return value;
        }
        if (index >= 0 && index < static_cast<int>(c.items.size()))
            return c.items[static_cast<std::size_t>(index)];
        return value;
    }
    default:
        return value;
    }
}

} // namespace

std::vector<int> Comparison::PagesToWrite(const std::vector<int>& order) const
{
    std::vector<int> pages;
    for (int id : order) {
        const bool differs =
            std::any_of(differences.begin(), differences.end(),
                        [id](const FieldDifference& d) { return d.pageId == id && !d.notSent; });
        const bool notRead =
            std::any_of(unread.begin(), unread.end(), [id](const UnreadPage& u) { return u.pageId == id; });
        if (differs || notRead)
            pages.push_back(id);
    }
    return pages;
}

const std::vector<int>& ComparablePages()
{
    // Read all's pages less those a profile does not keep (SMS texts live in their template, the
    // keypads page has no write, the history is no setting) and the relay list, whose settings
    // live on the relay pages that write all does not send.
    static const std::vector<int> pages = [] {
        std::vector<int> comparable;
        for (int id : ReadAllOrder())
            if (id != page_id::kSms && id != page_id::kKeypads && id != page_id::kHistory &&
                id != page_id::kRelayList)
                comparable.push_back(id);
        return comparable;
    }();
    return pages;
}

bool IsComparable(int pageId)
{
    return Contains(ComparablePages(), pageId);
}

std::vector<int> PagesAPageWriteSends(int pageId)
{
    if (pageId == page_id::kPartitions)
        return {page_id::kRadioSensors, page_id::kPartitions, page_id::kWiredLoops, page_id::kCodes};
    if (pageId == page_id::kWiredLoops)
        return {page_id::kWiredLoops, page_id::kCodes};
    return {pageId};
}

void MarkDifferences(const std::vector<TformIncl*>& pages, const Comparison& comparison)
{
    for (const FieldDifference& d : comparison.differences)
        for (TformIncl* page : pages) {
            FormModel& form = page->Form();
            if (page->PageId() != d.pageId || !form.has(d.key))
                continue;
            switch (form.get(d.key).kind) {
            case ControlKind::Edit:
            case ControlKind::MaskEdit:
            case ControlKind::SpinEdit:
            case ControlKind::ComboBox:
            case ControlKind::ExtComboBox:
                form.setColor(d.key, kDifferenceColour);
                break;
            default:
                form.setFontColor(d.key, kDifferenceColour);
                break;
            }
        }
}

IniFile StateOf(const std::vector<TformIncl*>& pages)
{
    IniFile stored{std::filesystem::path()};
    for (TformIncl* page : pages)
        page->SaveState(stored);
    IniFile settings{std::filesystem::path()};
    for (TformIncl* page : pages) {
        const std::string& section = page->Form().name();
        for (const std::string& key : stored.Keys(section))
            if (!NonSetting(section, key))
                settings.WriteString(section, key, stored.ReadString(section, key, {}));
    }
    return settings;
}

std::vector<std::string> FailedFields(const FormModel& form)
{
    std::vector<std::string> failed;
    for (const std::string& name : form.names()) {
        const Control c = form.get(name);
        // A shape's fill shows a state (a free relay, an empty slot), never an exchange's mark.
        if (c.kind != ControlKind::Shape && (c.color == kFailedColour || c.fontColor == kFailedColour))
            failed.push_back(name);
    }
    return failed;
}

std::string FieldCaption(const FormModel& form, const std::string& key)
{
    if (const auto found = FieldCaptions().find({form.name(), key}); found != FieldCaptions().end())
        return found->second;
    if (const auto found = FieldLabels().find({form.name(), key});
        found != FieldLabels().end() && form.has(found->second) && !form.get(found->second).text.empty())
        return OneLine(form.get(found->second).text);
    std::string row;
    if (const RowCaption* r = RowOf(form.name(), key, row)) {
        std::string caption = r->caption;
        caption.replace(caption.find('%'), 1, row);
        return caption;
    }
    if (std::string caption = GridCaptionOf(form.name(), key); !caption.empty())
        return caption;
    if (form.has(key)) {
        const Control c = form.get(key);
        if (HasOwnCaption(c.kind) && !c.text.empty())
            return OneLine(c.text);
        // A slot's button says what can be done with the slot; its number names it.
        if (c.kind == ControlKind::Button && !TrailingNumber(key).empty())
            return "Слот " + TrailingNumber(key);
    }
    const std::string stem = Stem(key);
    for (const std::string& label :
         {"lb" + key, "l" + key, "lb" + stem, "l" + stem, "lbl" + stem, "Label" + stem})
        if (label != key && form.has(label)) {
            const Control c = form.get(label);
            if ((c.kind == ControlKind::Label || c.kind == ControlKind::StyledLabel) && !c.text.empty())
                return OneLine(c.text);
        }
    return key;
}

Comparison ComparePages(const std::vector<TformIncl*>& pages, const std::vector<int>& compared,
                        const std::vector<int>& read, const IniFile& expected, Compared what)
{
    Comparison result;
    for (int id : compared) {
        const auto found = std::find_if(pages.begin(), pages.end(),
                                        [id](const TformIncl* page) { return page->PageId() == id; });
        if (found == pages.end())
            continue;
        TformIncl& page = **found;
        const FormModel& form = page.Form();
        if (!Contains(read, id)) {
            result.unread.push_back({id, page.Caption(), {}});
            continue;
        }
        if (const auto failed = FailedFields(form); !failed.empty()) {
            UnreadPage unread{id, page.Caption(), {}};
            for (const std::string& name : failed)
                unread.fields.push_back(FieldCaption(form, name));
            result.unread.push_back(std::move(unread));
            continue;
        }
        const IniFile actual = StateOf({&page});
        const std::string& section = form.name();
        for (const std::string& key : actual.Keys(section)) {
            const bool notSent = NotSent(section, key);
            if (notSent && what == Compared::WhatIsSent)
                continue;
            const std::string panel = actual.ReadString(section, key, {});
            const bool inProfile = expected.ValueExists(section, key);
            const std::string profile = expected.ReadString(section, key, {});
            if (inProfile && panel == profile)
                continue;
            result.differences.push_back(
                {id, page.Caption(), key, FieldCaption(form, key), ShownValue(form, key, panel),
                 inProfile ? ShownValue(form, key, profile) : kMissingValue, notSent});
        }
    }
    return result;
}

} // namespace nvx
