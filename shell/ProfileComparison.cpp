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

// Keys a page stores that are no settings of the panel: readings of the moment (the clock, the
// signal), which differ at every read, and the fixed digits of the antenna frequencies, which
// follow their list and are never sent.
const std::map<std::string, std::set<std::string>>& NonSettingKeys()
{
    static const std::map<std::string, std::set<std::string>> keys{
        {"formCommon", {"etTime", "etSignal", "etError", "Edit1", "Edit5", "Edit9", "Edit13"}},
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
};

// Single fields whose label the page does not name after them.
const std::map<std::pair<std::string, std::string>, std::string>& FieldCaptions()
{
    static const std::map<std::pair<std::string, std::string>, std::string> captions{
        {{"formCommon", "RzComboBox1"}, "Время блокировки клавиатуры"},
    };
    return captions;
}

const RowCaption* RowOf(const std::string& section, const std::string& key, std::string& row)
{
    for (const RowCaption& r : kRowCaptions) {
        const std::string prefix = r.prefix;
        if (section != r.section || key.compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size())
            continue;
        row = key.substr(prefix.size());
        if (!std::all_of(row.begin(), row.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        row.erase(0, std::min(row.find_first_not_of('0'), row.size() - 1));
        return &r;
    }
    return nullptr;
}

bool NotSent(const std::string& section, const std::string& key)
{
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
    IniFile state{std::filesystem::path()};
    for (TformIncl* page : pages)
        page->SaveState(state);
    return state;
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
    std::string row;
    if (const RowCaption* r = RowOf(form.name(), key, row)) {
        std::string caption = r->caption;
        caption.replace(caption.find('%'), 1, row);
        return caption;
    }
    if (form.has(key)) {
        const Control c = form.get(key);
        if (HasOwnCaption(c.kind) && !c.text.empty())
            return c.text;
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
                return c.text;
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
            if (NonSetting(section, key) || (notSent && what == Compared::WhatIsSent))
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
