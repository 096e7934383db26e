// The SMS texts page's template: eight fixed containers, each with a title and numbered texts, as
// the template file holds them ("Title=" and "Value=" lines, CP1251), and the transliteration of
// texts into Latin letters. Pure functions and values; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nvx {

inline constexpr int kSmsContainers = 8;
// The containers in the order texts are read, written and saved.
inline constexpr std::array<const char*, kSmsContainers> kSmsContainerOrder{
    "SystemBox", "SensorBox", "CharmBox", "SectionBox", "KeyboardCodeBox", "LoopBox", "KeyboardBox", "RelayBox"};
// The tab each container is on: 0 "Системные SMS", 1 "Пользовательские SMS".
int SmsContainerTab(std::string_view container);

struct SmsText {
    std::string legend;
    std::string text;
    int number = 0;       // 0..255, the panel keeps the text under it
    bool readOnly = false;
    char alignment = 'c';  // 'l', 'r' or 'c'
    int minVersion = 0;    // read and written only on firmware from this version on
    bool operator==(const SmsText&) const = default;
};

struct SmsContainer {
    bool titled = false;  // a title line created it; untitled containers hold nothing
    std::string title;
    int columns = 1;
    int minVersion = 0;
    std::vector<SmsText> texts;  // in creation order
    bool operator==(const SmsContainer&) const = default;
};

// Containers by their place in kSmsContainerOrder.
struct SmsTemplate {
    std::array<SmsContainer, kSmsContainers> containers;
    std::size_t TextCount() const;
    bool operator==(const SmsTemplate&) const = default;
};

struct SmsTemplateLoad {
    SmsTemplate smsTemplate;  // what was built up to the end or the line that stopped the load
    std::string error;        // empty when every line was taken
};

// Splits on "|", keeping empty fields between separators and dropping one trailing empty field.
std::vector<std::string> SplitTemplateFields(std::string_view line);

// Parses a template (UTF-8 text, lines ended by LF or CR LF). Value lines before the first title
// line are ignored; a title line naming no container, or with fewer than three fields, ends the
// load; a columns or SMS number field that is not a number ends it with an error.
SmsTemplateLoad ParseSmsTemplate(std::string_view text);
// The template's lines ("Title=%s|%d|%s|%d", "Value=%s|%s|%d|%d|%s|%d"), CR LF ended, UTF-8.
std::string FormatSmsTemplate(const SmsTemplate& smsTemplate);

// The characters a template field cannot hold: its separator and line breaks.
bool FitsTemplateField(std::string_view text);
// `text` with "|" as "/" and line breaks as blanks.
std::string ToTemplateField(std::string_view text);

// The order the Tab key visits a container's texts, as indexes into `legends` (one per text, in
// creation order). Each text joins the end of the order; a legend holding decimal digits then moves
// it to the place those digits (all of them, joined) minus one name, or to the end when the order
// is shorter.
std::vector<std::size_t> SmsTabOrder(const std::vector<std::string>& legends);

// Cyrillic letters in Latin ("Щука Ёж" gives "Shuka yozh"); every other character unchanged.
std::string Transliterate(std::string_view utf8);

// The text "+SMnn=" sends: without blanks and control characters at either end, then one blank.
std::string SmsTextToSend(std::string_view text);

// The shipped Russian template, UTF-8 (from resources/sms_default.txt).
std::string DefaultSmsTemplateText();

}  // namespace nvx
