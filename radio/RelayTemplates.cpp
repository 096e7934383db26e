/*
 * Keeps relay page templates as fixed-size binary files in one folder and converts them to and
 * from the 198 reaction indexes. EncodeRelayTemplate and DecodeRelayTemplate undo each other for
 * indexes within the reactions. The store builds each file's path from the UTF-8 name plus the
 * extension and checks names with RelayTemplateNameProblem before it touches the file. File system
 * calls use the error_code forms or stream state, so failures come back as false, nothing or an
 * empty list.
 */
#include "radio/RelayTemplates.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "radio/RelayWire.h"
#include "radio/f_RadioRele.h"

namespace nvx {

namespace fs = std::filesystem;

namespace {

// Lower case of Latin and Russian letters in UTF-8, for comparing names as the user reads them.
std::string Lower(const std::string& text)
{
    std::string lower;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xD0 && next >= 0x90 && next <= 0x9F) { // А..П
            // Each matched capital consumes its second byte with ++i, so that byte is not lowered
            // again on its own.
            lower += {static_cast<char>(0xD0), static_cast<char>(next + 0x20)};
            ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) { // Р..Я
            lower += {static_cast<char>(0xD1), static_cast<char>(next - 0x20)};
            ++i;
        } else if (c == 0xD0 && next == 0x81) { // Ё
            lower += {static_cast<char>(0xD1), static_cast<char>(0x91)};
            ++i;
        } else {
            lower.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    return lower;
}

// The path of a file name held in UTF-8.
fs::path Utf8Path(const std::string& text)
{
    // Building through std::u8string makes the path read the bytes as UTF-8 rather than in the
    // system's narrow encoding.
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Name(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

const std::vector<std::string>& RelayTemplateCells()
{
    // Built once on the first call: the event cells first, then the state cells, in the order the
    // records use.
    static const std::vector<std::string> cells = [] {
        std::vector<std::string> names;
        for (int output = 1; output <= kRelayOutputs; ++output)
            for (int partition = 1; partition <= kRelayPartitions; ++partition)
                for (int event = 1; event <= kRelayEvents; ++event)
                    names.push_back(TformRadioRele::EventCellName(output, partition, event));
        for (int output = 1; output <= kRelayOutputs; ++output)
            for (int state = 1; state <= kRelayStates; ++state)
                names.push_back(TformRadioRele::StateCellName(output, state));
        return names;
    }();
    return cells;
}

std::string EncodeRelayTemplate(const RelayTemplate& records)
{
    std::string bytes;
    bytes.reserve(kRelayTemplateBytes);
    for (int record : records) {
        const auto value = static_cast<std::uint32_t>(record);
        // Least significant byte first: reaction 12 is written as 0C 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

std::optional<RelayTemplate> DecodeRelayTemplate(const std::string& bytes)
{
    if (bytes.size() != kRelayTemplateBytes)
        return std::nullopt;
    RelayTemplate records{};
    for (std::size_t i = 0; i < kRelayTemplateRecords; ++i) {
        std::uint32_t value = 0;
        // Bytes are read from the fourth down to the first, so the first ends lowest; a value with
        // the top bit set turns negative and is refused.
        for (int b = 3; b >= 0; --b)
            value = (value << 8) | static_cast<unsigned char>(bytes[4 * i + static_cast<std::size_t>(b)]);
        const auto record = static_cast<std::int32_t>(value);
        if (record < 0 || record >= kReactions)
            return std::nullopt;
        records[i] = record;
    }
    return records;
}

std::string RelayTemplateNameProblem(const std::string& name)
{
    const bool blank = name.find_first_not_of(" \t") == std::string::npos;
    // Bytes of multibyte UTF-8 letters are never below ' ' whether char is signed or not, so
    // Cyrillic names pass this test.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return c >= 0 && c < ' '; });
    if (blank || control || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos)
        return "Недопустимое имя шаблона «" + name +
               "»: имя не может быть пустым и не может содержать символы / и \\, две точки подряд или "
               "управляющие символы";
    return {};
}

fs::path RelayTemplateStore::PathOf(const std::string& name) const
{
    return folder_ / Utf8Path(name + kRelayTemplateExtension);
}

std::vector<std::string> RelayTemplateStore::List() const
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms turn a missing or unreadable folder into an empty list, and an error
    // while stepping ends the listing with the names found so far.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != kRelayTemplateExtension)
            continue;
        names.push_back(Utf8Name(it->path().stem()));
    }
    return names;
}

std::optional<std::string> RelayTemplateStore::FindNoCase(const std::string& name) const
{
    // Each call lists the folder again, and the first listed name that lowers to the same text
    // wins.
    for (const std::string& listed : List())
        if (Lower(listed) == Lower(name))
            return listed;
    return std::nullopt;
}

bool RelayTemplateStore::Save(const std::string& name, const RelayTemplate& records, std::string& error) const
{
    if (error = RelayTemplateNameProblem(name); !error.empty())
        return false;
    std::error_code made;
    // A failure to create the folder is left for the open below to reveal.
    fs::create_directories(folder_, made);
    std::ofstream file(PathOf(name), std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodeRelayTemplate(records);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after close, so a failed open, write or flush all give the message.
    if (!file) {
        error = "Не удалось записать шаблон «" + name + "» в папку " + Utf8Name(folder_);
        return false;
    }
    return true;
}

std::optional<RelayTemplate> RelayTemplateStore::Load(const std::string& name, std::string& error) const
{
    error.clear();
    // A bad name returns nothing with an empty error, the same as a file that cannot be opened.
    if (!RelayTemplateNameProblem(name).empty())
        return std::nullopt;
    std::ifstream file(PathOf(name), std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto records = DecodeRelayTemplate(bytes);
    if (!records)
        error = "Шаблон «" + name + "» повреждён и не применён: в нём должно быть " +
                std::to_string(kRelayTemplateRecords) + " реакций из допустимых";
    return records;
}

bool RelayTemplateStore::Remove(const std::string& name) const
{
    std::error_code error;
    // A bad name is refused before any path is built; a missing file returns false, as does any
    // removal error.
    return RelayTemplateNameProblem(name).empty() && fs::remove(PathOf(name), error);
}

bool RelayTemplateStore::Rename(const std::string& from, const std::string& to, std::string& error) const
{
    if (error = RelayTemplateNameProblem(to); !error.empty())
        return false;
    std::error_code failed;
    // The comma expression renames first and then tests the error; a bad source name gets the same
    // bare message as a failed rename.
    if (!RelayTemplateNameProblem(from).empty() || (fs::rename(PathOf(from), PathOf(to), failed), failed)) {
        error = "Ошибка";
        return false;
    }
    return true;
}

} // namespace nvx
