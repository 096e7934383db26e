/*
 * Keeps the SMS texts page: a template, parsed from CP1251 file bytes or from the built-in default
 * text, is laid out into numbered Legend/Value field pairs and per-container titles. The layout
 * and each container's field numbers are kept under layoutMutex_, so the link thread can walk them
 * while the interface thread may lay out a new template. Reads and writes go through TextsInOrder,
 * skip texts whose minVersion exceeds the device's published version, and address each text with a
 * "+SM" command built from its number. A failed read marks the text unread so the write skips it,
 * and a later edit of that text clears the mark.
 */
#include "pages/f_SMS.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/Codec.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "pages/CheckedExchange.h"

namespace nvx {

namespace {

constexpr const char* kLayout = "lbLayout";
constexpr const char* kTabCaptions[] = {"Системные SMS", "Пользовательские SMS"};

// Gives two uppercase hex digits of the low byte only: number 26 gives "+SM1A", and 300 (0x12C)
// gives "+SM2C".
std::string SmsCommand(int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "+SM%02X", static_cast<unsigned>(number) & 0xFFU);
    return buffer;
}

}  // namespace

std::string TformSMS::LegendName(int n) { return "Legend" + std::to_string(n); }
std::string TformSMS::ValueName(int n) { return "Value" + std::to_string(n); }
// Container c's title control is "Title" followed by that container's panel name, so c must lie in
// 0..kSmsContainers-1.
std::string TformSMS::TitleName(int container)
{
    return std::string("Title") + kSmsContainerOrder[static_cast<std::size_t>(container)];
}

// Every field exists from the start: kMaxTexts hidden Legend/Value pairs numbered from 1, each
// Value limited to kLongestText characters, and a hidden title per container. Apply only fills and
// shows them, so a template never adds controls.
TformSMS::TformSMS(TDevVeltra& device) : TformIncl("formSMS", page_id::kSms, "SMS"), device_(device)
{
    form_.add("TabSheet1", ControlKind::Panel, kTabCaptions[0]);
    form_.add("TabSheet2", ControlKind::Panel, kTabCaptions[1]);
    for (int c = 0; c < kSmsContainers; ++c) {
        form_.add(kSmsContainerOrder[static_cast<std::size_t>(c)], ControlKind::Panel);
        form_.add(TitleName(c), ControlKind::Label).visible = false;
    }
    form_.add("btnLoadSMS", ControlKind::Button, "Загрузить SMS");
    form_.add("btnSaveSMS", ControlKind::Button, "Сохранить SMS");
    form_.add("btnTranslit", ControlKind::Button, "Перевести на латиницу");
    // Its text changes whenever the texts are laid out anew, so the view rebuilds them.
    form_.add(kLayout, ControlKind::Label, "0").visible = false;
    for (int n = 1; n <= kMaxTexts; ++n) {
        form_.add(LegendName(n), ControlKind::Label).visible = false;
        Control& value = form_.add(ValueName(n), ControlKind::Edit);
        value.visible = false;
        value.maxLength = kLongestText;
    }
    form_.setAction("btnTranslit", [this] { TransliterateTexts(); });
    subscription_ = form_.subscribe([this](const std::string& name) { OnChanged(name); });
}

// Unsubscribing here keeps later form notifications from reaching OnChanged on a destroyed page.
TformSMS::~TformSMS()
{
    form_.unsubscribe(subscription_);
}

// ---- template (interface thread) ----

bool TformSMS::LoadTemplateFile(const std::filesystem::path& path, std::string& message)
{
    // Opened in binary so the CP1251 bytes reach FromCp1251 unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = "Не удалось открыть файл шаблона SMS " + path.string();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return LoadTemplateText(FromCp1251(bytes), message);
}

bool TformSMS::LoadTemplateText(const std::string& utf8, std::string& message)
{
    SmsTemplateLoad load = ParseSmsTemplate(utf8);
    // The count check only fills an empty error, so a parse error already found is the one
    // reported.
    if (load.smsTemplate.TextCount() > static_cast<std::size_t>(kMaxTexts) && load.error.empty())
        load.error = "в шаблоне больше " + std::to_string(kMaxTexts) + " текстов SMS";
    // A text the file format cannot hold back never reaches the page.
    for (SmsContainer& container : load.smsTemplate.containers)
        for (SmsText& sms : container.texts)
            sms.text = sms.text.substr(0, static_cast<std::size_t>(kLongestText));
    // The layout is applied even when the load reports an error, so what was parsed stays on the
    // page. loaded_ is set either way, which keeps LoadDefaultTemplate from replacing it.
    Apply(load.smsTemplate);
    loaded_ = true;
    if (load.error.empty())
        return true;
    message = "Ошибка в шаблоне SMS: " + load.error;
    return false;
}

bool TformSMS::SaveTemplateFile(const std::filesystem::path& path, std::string& message) const
{
    // If the file cannot be opened, the write on it fails and ends in the same message as a failed
    // write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = ToCp1251(FormatSmsTemplate(CurrentTemplate()));
    if (file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush())
        return true;
    message = "Не удалось записать файл шаблона SMS " + path.string();
    return false;
}

SmsTemplate TformSMS::CurrentTemplate() const
{
    // Both layout_ and fields_ are read under one lock, so text i of container c is paired with
    // the field Apply gave it and not with a field of a newer layout.
    std::lock_guard lock(layoutMutex_);
    SmsTemplate current = layout_;
    for (std::size_t c = 0; c < current.containers.size(); ++c) {
        std::vector<SmsText>& texts = current.containers[c].texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i].text = form_.text(ValueName(fields_[c][i]));
    }
    return current;
}

std::vector<int> TformSMS::TextsOf(int container) const
{
    // Returns a copy, so the caller can use it after the lock is released.
    std::lock_guard lock(layoutMutex_);
    return fields_[static_cast<std::size_t>(container)];
}

void TformSMS::Clear()
{
    {
        std::lock_guard lock(layoutMutex_);
        layout_ = {};
        for (auto& fields : fields_)
            fields.clear();
    }
    for (int c = 0; c < kSmsContainers; ++c)
        form_.setVisible(TitleName(c), false);
    // Only visible fields are reset, because Apply shows every field it fills. Their unread marks
    // are dropped together with their texts.
    for (int n = 1; n <= kMaxTexts; ++n) {
        if (!form_.visible(ValueName(n)))
            continue;
        form_.setVisible(LegendName(n), false);
        form_.setVisible(ValueName(n), false);
        form_.setText(ValueName(n), {});
        unread_[static_cast<std::size_t>(n)] = false;
    }
}

// Fields are numbered from 1 across the containers in order. If container 0 has three texts, they
// take fields 1 to 3, and the first text of container 1 takes field 4.
void TformSMS::Apply(const SmsTemplate& smsTemplate)
{
    Clear();
    // Fields are numbered in the order the read and the write visit the texts.
    int n = 0;
    std::array<std::vector<int>, kSmsContainers> fields;
    SmsTemplate layout = smsTemplate;
    for (std::size_t c = 0; c < layout.containers.size(); ++c) {
        SmsContainer& container = layout.containers[c];
        // kMaxTexts - n is the number of fields still free. With 250 fields used, a container of
        // ten texts keeps six, and every later container keeps none.
        if (static_cast<int>(container.texts.size()) > kMaxTexts - n)
            container.texts.resize(static_cast<std::size_t>(kMaxTexts - n));
        for (SmsText& sms : container.texts) {
            fields[c].push_back(++n);
            form_.setText(LegendName(n), sms.legend);
            form_.setText(ValueName(n), sms.text);
            // Remembering the text just placed lets OnChanged treat only a different text as an
            // edit.
            lastText_[static_cast<std::size_t>(n)] = sms.text;
            form_.setVisible(LegendName(n), true);
            form_.setVisible(ValueName(n), true);
            // The stored layout keeps no texts, because the fields hold them. CurrentTemplate
            // fills them back in.
            sms.text.clear();
        }
        if (container.titled) {
            form_.setText(TitleName(static_cast<int>(c)), container.title);
            form_.setVisible(TitleName(static_cast<int>(c)), true);
        }
    }
    {
        // Layout and field numbers are swapped in together under the lock, so TextsInOrder never
        // pairs one layout with the other's numbers.
        std::lock_guard lock(layoutMutex_);
        layout_ = std::move(layout);
        fields_ = std::move(fields);
    }
    LayoutChanged();
}

void TformSMS::LoadDefaultTemplate()
{
    // An already loaded template, even one loaded with an error, is never replaced by the default
    // one. Errors of the default go to the device log, because there is no caller to show them.
    if (loaded_)
        return;
    std::string message;
    if (!LoadTemplateText(DefaultSmsTemplateText(), message))
        device_.Log(message);
}

void TformSMS::LayoutChanged()
{
    // Raises the numeric label text by one, for example "3" to "4", so the view sees that the
    // layout changed.
    form_.setText(kLayout, std::to_string(std::stoi(form_.text(kLayout)) + 1));
}

void TformSMS::TransliterateTexts()
{
    // Only visible fields hold texts of the current layout, so hidden ones are left alone.
    for (int n = 1; n <= kMaxTexts; ++n)
        if (form_.visible(ValueName(n)))
            form_.setText(ValueName(n), Transliterate(form_.text(ValueName(n))));
}

void TformSMS::PrepareRead()
{
    // Only the texts the read will visit for the published version are emptied. A text for newer
    // firmware keeps its template text.
    ClearMarks();
    const int version = device_.publishedVersion;
    for (const Placed& text : TextsInOrder())
        if (text.minVersion <= version)
            form_.setText(ValueName(text.n), {});
}

void TformSMS::SetDefaults()
{
    // The layout counter is raised here too, so the view drops the removed texts.
    Clear();
    LayoutChanged();
}

void TformSMS::OnChanged(const std::string& name)
{
    // A notification named after the page itself is about the page, not about a field.
    if (name == form_.name()) {
        // A new installer meets texts to start from rather than an empty page.
        if (JustShown(name))
            LoadDefaultTemplate();
        return;
    }
    if (!name.starts_with("Value"))
        return;
    // Parses the digits after the five-letter "Value" prefix: "Value12" gives 12. A name without a
    // number gives 0, which the range check rejects.
    const int n = std::atoi(name.c_str() + 5);
    if (n < 1 || n > kMaxTexts)
        return;
    const std::string text = form_.text(name);
    // Setting the converted text notifies again, and that second pass finds a text that fits.
    if (!FitsTemplateField(text)) {
        device_.Log("В тексте SMS «" + form_.text(LegendName(n)) +
                    "» знак «|» заменён на «/», переводы строки — на пробелы: шаблон SMS не может их хранить.");
        form_.setText(name, ToTemplateField(text));  // comes back here with the text it can keep
        return;
    }
    // Only a text different from the last one seen clears the unread mark, so a notification that
    // repeats the same text keeps a failed read out of the write.
    std::string& last = lastText_[static_cast<std::size_t>(n)];
    if (text != last) {
        last = text;
        unread_[static_cast<std::size_t>(n)] = false;
    }
}

// ---- reading and writing (link thread) ----

std::vector<TformSMS::Placed> TformSMS::TextsInOrder() const
{
    // Builds a copy under the lock, so the link thread loops over a fixed list while the interface
    // thread may apply another template.
    std::lock_guard lock(layoutMutex_);
    std::vector<Placed> texts;
    for (std::size_t c = 0; c < layout_.containers.size(); ++c)
        for (std::size_t i = 0; i < layout_.containers[c].texts.size(); ++i) {
            const SmsText& sms = layout_.containers[c].texts[i];
            texts.push_back({fields_[c][i], sms.number, sms.minVersion, sms.legend});
        }
    return texts;
}

// A page with no template first loads the default one on the interface thread through
// Calls().Call, and the read gives up when the link is stopping. Each text is then read into its
// Value field, with its Legend field as the marked control. The unread flag is cleared before the
// attempt and set only when it fails, so a flag left by an earlier read never outlives a
// successful one.
void TformSMS::ReadFromDevice(TDevVeltra& device)
{
    // A read all may reach the page before it was ever shown: the texts read need their fields.
    // A write without a template sends nothing, so the panel keeps texts nobody has seen.
    if (!loaded_ && !device.Calls().Call([this] { LoadDefaultTemplate(); }, [&device] { return device.LinkStopping(); }))
        return;
    const int version = device.publishedVersion;
    for (const Placed& text : TextsInOrder()) {
        // When the read is aborted, the texts after this one keep what they held.
        if (device.abortState)
            return;
        if (text.minVersion > version)
            continue;
        std::atomic<bool>& unread = unread_[static_cast<std::size_t>(text.n)];
        unread = false;
        if (ReadTextToEdit(device, {&form_, ValueName(text.n)}, SmsCommand(text.number), {&form_, LegendName(text.n)}))
            continue;
        unread = true;
        device.Log("Ошибка при чтении SMS «" + text.legend + "»: текст не будет записан, пока его не изменят.");
    }
}

// Skips texts meant for newer firmware and texts whose last read failed. A failed send is logged
// and the loop moves on to the next text.
void TformSMS::WriteToDevice(TDevVeltra& device)
{
    const int version = device.publishedVersion;
    for (const Placed& text : TextsInOrder()) {
        if (device.abortState)
            return;
        if (text.minVersion > version || Unread(text.n))
            continue;
        const std::string value = form_.text(ValueName(text.n));
        if (!SendMarked(device, SmsCommand(text.number) + "=" + SmsTextToSend(value), {&form_, LegendName(text.n)}))
            device.Log("Ошибка при записи SMS: \"" + value + "\"");
    }
}

}  // namespace nvx
