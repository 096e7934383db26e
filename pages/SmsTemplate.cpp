/*
 * Parses the template line by line into a fixed array of containers and writes it back in the same
 * field order. It also orders a container's texts for the Tab key and prepares texts for the
 * template and for sending. ParseSmsTemplate keeps a pointer to the container named by the last
 * title line, so each Value line joins that container. The small UTF-8 decoder and encoder exist
 * for Transliterate.
 */
#include "pages/SmsTemplate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "core/NumberText.h"

namespace nvx {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int ContainerIndex(std::string_view name)
{
    for (int i = 0; i < kSmsContainers; ++i)
        if (EqualsIgnoringCase(name, kSmsContainerOrder[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

// A whole number, possibly signed; nothing for any other text.
std::optional<int> WholeNumber(std::string_view text)
{
    // The leading '-' is removed before ReadDecimal and applied to its result, so "-3" gives -3.
    const bool negative = !text.empty() && text.front() == '-';
    const auto digits = ReadDecimal(negative ? text.substr(1) : text);
    if (!digits)
        return std::nullopt;
    return negative ? -static_cast<int>(*digits) : static_cast<int>(*digits);
}

int OptionalNumber(const std::vector<std::string>& fields, std::size_t at)
{
    // A missing field, or one that is not a number, counts as 0; ParseSmsTemplate reads the
    // optional version fields this way.
    return at < fields.size() ? WholeNumber(fields[at]).value_or(0) : 0;
}

// Code points of a UTF-8 text, and back.
std::u32string Decode(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes and keeps its payload bits: "Ж"
        // arrives as 0xD0 0x96, and (0x10 << 6) | 0x16 gives 0x416.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < utf8.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

void Append(std::string& out, char32_t cp)
{
    // Each branch writes the shortest form for the code point's range, so 0x416 takes the second
    // branch and becomes 0xD0 0x96 again.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

const std::map<char32_t, const char*>& LatinLetters()
{
    // A function-local static is built once, on first use, even when several threads call at the
    // same time.
    static const std::map<char32_t, const char*> table = [] {
        const char32_t* lower = U"абвгдеёжзийклмнопрстуфхцчшщьыъэюя";
        const char32_t* upper = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ";
        const char* latinLower[] = {"a", "b", "v",  "g",  "d",  "e",  "yo", "zh", "z", "i", "i",
                                    "k", "l", "m",  "n",  "o",  "p",  "r",  "s",  "t", "u", "f",
                                    "h", "ts", "ch", "sh", "sh", "'", "y",  "'",  "e", "ju", "ja"};
        const char* latinUpper[] = {"A", "B", "V",  "G",  "D",  "E",  "yo", "Zh", "Z", "I", "I",
                                    "K", "L", "M",  "N",  "O",  "P",  "R",  "S",  "T", "U", "F",
                                    "H", "Ts", "Ch", "Sh", "Sh", "'", "Y",  "'",  "E", "Ju", "Ja"};
        std::map<char32_t, const char*> letters;
        // The letter strings and the Latin arrays line up by index, and the loop runs for
        // latinLower's length, so each Cyrillic string must hold at least that many letters.
        for (std::size_t i = 0; i < std::size(latinLower); ++i) {
            letters[lower[i]] = latinLower[i];
            letters[upper[i]] = latinUpper[i];
        }
        return letters;
    }();
    return table;
}

bool Blank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

int SmsContainerTab(std::string_view container)
{
    // Any name other than SystemBox, compared without case, goes to the user tab, including names
    // not in kSmsContainerOrder.
    return EqualsIgnoringCase(container, "SystemBox") ? 0 : 1;
}

std::size_t SmsTemplate::TextCount() const
{
    std::size_t count = 0;
    for (const SmsContainer& container : containers)
        count += container.texts.size();
    return count;
}

std::vector<std::string> SplitTemplateFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each '|' ends a field, so "a||b|" gives "a", "", "b", and an empty line gives no fields at
    // all.
    for (std::size_t bar; (bar = line.find('|', start)) != std::string_view::npos; start = bar + 1)
        fields.emplace_back(line.substr(start, bar - start));
    if (start < line.size())
        fields.emplace_back(line.substr(start));
    return fields;
}

SmsTemplateLoad ParseSmsTemplate(std::string_view text)
{
    SmsTemplateLoad load;
    SmsContainer* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline. A CR left by CR LF is removed next, and lines without
        // '=' are skipped.
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, equals);
        const std::vector<std::string> fields = SplitTemplateFields(line.substr(equals + 1));
        if (EqualsIgnoringCase(name, "Title")) {
            // Fewer than three fields or an unknown container name stops the parse without setting
            // error, so the caller keeps what was built so far.
            const int index = fields.size() >= 3 ? ContainerIndex(fields[2]) : -1;
            if (index < 0)
                return load;
            const auto columns = WholeNumber(fields[1]);
            if (!columns) {
                load.error = "число столбцов «" + fields[1] + "» не является числом";
                return load;
            }
            // A second title line for the same container replaces its title, columns and version
            // but keeps its texts, and later Value lines add to them.
            current = &load.smsTemplate.containers[static_cast<std::size_t>(index)];
            current->titled = true;
            current->title = fields[0];
            // Columns below 1 are raised to 1, so "0" and "-2" both give 1.
            current->columns = std::max(1, *columns);
            current->minVersion = OptionalNumber(fields, 3);
        } else if (EqualsIgnoringCase(name, "Value") && current) {
            SmsText sms;
            sms.legend = fields.size() > 0 ? fields[0] : std::string();
            sms.text = fields.size() > 1 ? fields[1] : std::string();
            const auto number = fields.size() > 2 ? WholeNumber(fields[2]) : std::nullopt;
            // The legend and text may be missing and become empty, but the number is required:
            // "Value=Door|Open" ends the load with an error.
            if (!number || *number < 0 || *number > 255) {
                load.error = "номер SMS «" + (fields.size() > 2 ? fields[2] : std::string()) + "» не является числом от 0 до 255";
                return load;
            }
            sms.number = *number;
            sms.readOnly = fields.size() > 3 && fields[3] == "1";
            // Any alignment other than exactly "l" or "r" leaves the default 'c', and only the
            // exact text "1" makes a text read-only.
            if (fields.size() > 4 && (fields[4] == "l" || fields[4] == "r"))
                sms.alignment = fields[4][0];
            sms.minVersion = OptionalNumber(fields, 5);
            current->texts.push_back(std::move(sms));
        }
    }
    return load;
}

std::string FormatSmsTemplate(const SmsTemplate& smsTemplate)
{
    std::string out;
    for (std::size_t i = 0; i < smsTemplate.containers.size(); ++i) {
        const SmsContainer& container = smsTemplate.containers[i];
        // Untitled containers are left out, and titled ones are written in array order, which is
        // kSmsContainerOrder.
        if (!container.titled)
            continue;
        out += "Title=" + container.title + "|" + std::to_string(container.columns) + "|" + kSmsContainerOrder[i] +
               "|" + std::to_string(container.minVersion) + "\r\n";
        for (const SmsText& sms : container.texts)
            out += "Value=" + sms.legend + "|" + sms.text + "|" + std::to_string(sms.number) + "|" +
                   (sms.readOnly ? "1" : "0") + "|" + std::string(1, sms.alignment) + "|" +
                   std::to_string(sms.minVersion) + "\r\n";
    }
    return out;
}

std::vector<std::size_t> SmsTabOrder(const std::vector<std::string>& legends)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < legends.size(); ++i) {
        order.push_back(i);
        std::optional<std::size_t> place;
        // All digits in a legend are joined into one number whatever separates them, so "2a5" asks
        // for place 25.
        for (const char c : legends[i])
            if (c >= '0' && c <= '9')
                // Saturates: a legend with many digits asks for the end, not for an overflow.
                place = std::min<std::size_t>(place.value_or(0) * 10 + static_cast<std::size_t>(c - '0'), 1000000);
        if (!place)
            continue;
        // Place 0 or 1 means the front. With legends "a", "b", "c1", the third text moves from the
        // end to index 0, giving {2, 0, 1}.
        const std::size_t to = std::min(*place == 0 ? 0 : *place - 1, order.size() - 1);
        order.pop_back();
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), i);
    }
    return order;
}

bool FitsTemplateField(std::string_view text)
{
    return text.find_first_of("|\r\n") == std::string_view::npos;
}

std::string ToTemplateField(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '|')
            c = '/';
        else if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::string Transliterate(std::string_view utf8)
{
    const auto& letters = LatinLetters();
    std::string out;
    for (char32_t cp : Decode(utf8)) {
        // A mapped Cyrillic letter becomes one or two Latin characters, and any other code point
        // is encoded again by Append.
        if (auto latin = letters.find(cp); latin != letters.end())
            out += latin->second;
        else
            Append(out, cp);
    }
    return out;
}

std::string SmsTextToSend(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    // Trimming comes first, so a text made only of blanks is sent as a single blank.
    return std::string(text) + " ";
}

}  // namespace nvx
