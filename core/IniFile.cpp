/*
 * Keeps a settings file as its own lines, grouped into sections, so that edits change only the
 * lines they touch. Load reads the bytes and Parse splits them into a headerless section 0
 * followed by one section per header line. Lookups compare case-folded CP1251 bytes, while values
 * cross to and from UTF-8 through the Codec. WriteString and the Erase methods edit lines in
 * memory; Save writes them to a temporary file beside the target, syncs it and renames it over the
 * target. A failed Load blocks Save, so an unread file is never overwritten.
 */
#include "core/IniFile.h"

#include "core/Codec.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nvx {

namespace fs = std::filesystem;

namespace {

// Owns one file descriptor and closes it when destroyed unless Close already did.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // close() can report a delayed write error, so a writer must see its result.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// The temporary file of a save, removed unless it was renamed over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    // Called after a successful rename, so the destructor does not unlink the name the file now
    // lives under.
    void Keep() { path_.clear(); }

private:
    fs::path path_;
};

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Case folding of CP1251 bytes: Latin letters and the Russian alphabet.
std::string Fold(std::string_view cp1251)
{
    // Folding is used only for comparisons; the stored lines keep their original case.
    std::string folded(cp1251);
    for (char& c : folded) {
        const auto b = static_cast<unsigned char>(c);
        // Latin capitals and CP1251 capitals 0xC0 to 0xDF each move up by 0x20 to their lower-case
        // forms.
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
            c = static_cast<char>(b + 0x20);
        else if (b == 0xA8)  // Ё
            c = static_cast<char>(0xB8);
    }
    return folded;
}

// A line break inside a value would end the value and start a line of its own.
std::string OneLine(std::string_view text)
{
    // "a\r\nb" becomes "a  b": each break byte turns into its own space.
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// Section and key names also go through this, so a lookup compares the same bytes that a write
// would store.
std::string ToDisk(std::string_view utf8) { return ToCp1251(OneLine(utf8)); }

std::optional<std::string_view> HeaderName(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // A line is a header only if its trimmed form starts with '[' and has a ']': "  [ Main ] ;x"
    // gives "Main", and text after ']' is ignored. "[Main" stays an ordinary line.
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    const auto close = trimmed.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(trimmed.substr(1, close - 1));
}

std::optional<std::string_view> EntryKey(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // Lines starting with ';' or '#' are comments, never keys, even if they contain '='.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // The key ends at the first '=', so a key can never contain one.
    const std::string_view key = Trim(trimmed.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return key;
}

// Called only on lines that EntryKey accepted, so the '=' is always found.
std::string_view EntryValue(std::string_view line) { return Trim(line.substr(line.find('=') + 1)); }

// The line up to where its value starts, so that a rewritten value keeps the key's spelling and spacing.
std::string_view ValuePrefix(std::string_view line)
{
    // "Key = old" gives "Key = ". An empty value gives the whole line, so the new value is
    // appended after any trailing blanks.
    const auto valueStart = line.find_first_not_of(kBlanks, line.find('=') + 1);
    return valueStart == std::string_view::npos ? line : line.substr(0, valueStart);
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// Turns an errno value into its standard description text.
std::string Describe(int error) { return std::generic_category().message(error); }

std::string Quoted(const fs::path& path) { return "«" + path.string() + "»"; }

// A settings file reached through a symbolic link is replaced where it lives; the link stays.
fs::path RealTarget(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        // If the link cannot be resolved, the link's own path is used and the rename replaces the
        // link itself.
        fs::path real = fs::canonical(path, ec);
        if (!ec)
            return real;
    }
    return path;
}

bool WriteAll(int fd, std::string_view bytes)
{
    // write may accept fewer bytes than asked, so the loop continues from where it stopped; EINTR
    // is retried, and any other error returns false with errno set.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

IniFile::IniFile(fs::path path) : path_(std::move(path))
{
    // Section 0 holds the lines before the first header; because it always exists,
    // sections_.back() is always valid.
    sections_.emplace_back();
}

IniFile::Result IniFile::LoadFailed(int error)
{
    // The stored message blocks Save until a later Load succeeds.
    loadError_ = "Не удалось прочитать файл " + Quoted(path_) + ": " + Describe(error);
    return {false, loadError_};
}

IniFile::Result IniFile::Load()
{
    // State is reset first, so a second Load replaces rather than appends.
    sections_.assign(1, Section{});
    newline_ = "\r\n";
    loadError_.clear();

    Descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno == ENOENT ? Result{} : LoadFailed(errno);

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LoadFailed(errno);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    Parse(bytes);
    return {};
}

void IniFile::Parse(const std::string& bytes)
{
    bool sawCrLf = false;
    bool sawLf = false;
    std::size_t pos = 0;
    // No empty line is added after a final '\n', because the loop stops once pos reaches the end.
    while (pos < bytes.size()) {
        auto end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        if (end < bytes.size()) {
            // "a\r\nb" gives lines "a" and "b" and records CR LF; a mix of both endings is later
            // written back as CR LF.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                sawCrLf = true;
            } else {
                sawLf = true;
            }
        } else {
            // A last line cut after its CR: CRs at the very end end the line and are no part of a value.
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
        }
        pos = end + 1;

        if (auto name = HeaderName(line)) {
            // The raw header line is kept for writing back, and only the folded name is used for
            // matching.
            Section section{true, line, Fold(*name), {}};
            sections_.push_back(std::move(section));
        } else {
            sections_.back().lines.push_back(std::move(line));
        }
    }
    // Keep the file's own line ends; a new file gets CR LF, which every INI reader accepts.
    newline_ = sawLf && !sawCrLf ? "\n" : "\r\n";
}

std::string IniFile::Serialise() const
{
    std::string bytes;
    for (const Section& section : sections_) {
        // Section 0 has no header line, so it writes only its lines.
        if (section.hasHeader)
            bytes += section.header + newline_;
        // Every line, including the last, is followed by the newline, so a file without a final
        // line end gains one.
        for (const std::string& line : section.lines)
            bytes += line + newline_;
    }
    return bytes;
}

IniFile::Result IniFile::Save() const
{
    // After a failed Load the memory holds only part of the file, or none of it.
    if (!loadError_.empty())
        return {false, "Файл " + Quoted(path_) + " не записан, чтобы не потерять его: " + loadError_};

    const fs::path target = RealTarget(path_);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto failed = [&](int error) {
        return Result{false, "Не удалось записать файл " + Quoted(path_) + ": " + Describe(error)};
    };

    // The process id and a counter make each temporary name distinct; the counter is shared by all
    // IniFile objects.
    static std::atomic<unsigned> serial{0};
    int fd = -1;
    fs::path temporaryPath;
    while (fd < 0) {
        // The temporary file sits in the target's folder, because rename replaces a file in one
        // step only within one file system.
        temporaryPath = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(serial++) + ".tmp");
        // O_EXCL never opens an existing file; on EEXIST the loop tries the next counter value,
        // and any other error ends the save.
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failed(errno);
    }
    Descriptor file(fd);
    TemporaryFile temporary(temporaryPath);

    // The replacement keeps the permissions the user gave the old file; failing that it keeps the
    // defaults of a new file, which is no reason to refuse the save.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        (void)::fchmod(file.get(), old.st_mode & 07777);

    // The data is written, synced and closed before the rename, so the target is never replaced by
    // a partial file; on failure the temporary file is removed by its destructor.
    if (!WriteAll(file.get(), Serialise()) || ::fsync(file.get()) != 0 || !file.Close())
        return failed(errno);
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        return failed(errno);
    temporary.Keep();

    // Makes the rename itself durable; some file systems cannot sync a folder, and the file is in place.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        (void)::fsync(directory.get());
    return {};
}

IniFile::Location IniFile::Find(const std::string& foldedSection, const std::string& foldedKey) const
{
    // A section that appears twice (a user appended to the file) is read as one.
    for (std::size_t s = 1; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.foldedName != foldedSection)
            continue;
        for (std::size_t l = 0; l < section.lines.size(); ++l) {
            const auto key = EntryKey(section.lines[l]);
            if (key && Fold(*key) == foldedKey)
                return {s, l};
        }
    }
    return {};
}

IniFile::Section* IniFile::FirstSection(const std::string& foldedSection)
{
    // The pointer is into sections_ and is no longer valid after a push_back.
    for (std::size_t s = 1; s < sections_.size(); ++s) {
        if (sections_[s].foldedName == foldedSection)
            return &sections_[s];
    }
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    // The names pass through ToDisk before folding, so a UTF-8 name matches its CP1251 spelling in
    // the file in any case.
    const Location at = Find(Fold(ToDisk(section)), Fold(ToDisk(key)));
    if (!at.found())
        return std::string(defaultValue);
    // A key present with an empty value returns "", not the default.
    return FromCp1251(EntryValue(sections_[at.section].lines[at.line]));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::string text = ReadString(section, key, {});
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole value must be an int: "12abc", "0x10", an empty value or an out-of-range number
    // all give the default.
    return error == std::errc() && stop == end && !text.empty() ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Any non-zero integer is true; a word such as "true" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const
{
    const std::string folded = Fold(ToDisk(section));
    for (std::size_t s = 1; s < sections_.size(); ++s) {
        // A header with no lines under it still counts as an existing section.
        if (sections_[s].foldedName == folded)
            return true;
    }
    return false;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return Find(Fold(ToDisk(section)), Fold(ToDisk(key))).found();
}

std::vector<std::string> IniFile::Keys(std::string_view section) const
{
    const std::string folded = Fold(ToDisk(section));
    std::vector<std::string> keys;
    std::vector<std::string> seen;
    for (std::size_t s = 1; s < sections_.size(); ++s) {
        if (sections_[s].foldedName != folded)
            continue;
        for (const std::string& line : sections_[s].lines) {
            const auto key = EntryKey(line);
            if (!key)
                continue;
            std::string foldedKey = Fold(*key);
            // Keys repeated across copies of the section appear once, spelt as they first appear,
            // in order of first appearance.
            if (std::find(seen.begin(), seen.end(), foldedKey) != seen.end())
                continue;
            seen.push_back(std::move(foldedKey));
            keys.push_back(FromCp1251(*key));
        }
    }
    return keys;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string diskSection = ToDisk(section);
    const std::string diskKey = ToDisk(key);
    // A key that reads back as a section header, a comment or another key and value would move or
    // hide the keys after it: it is not written.
    const std::string entryLine = diskKey + "=";
    // The key must read back unchanged as a key: "a=b" reads back as "a", " x" as "x", and ";c" as
    // a comment, so all three are dropped without a write.
    if (const auto entry = EntryKey(entryLine); !entry || entry->front() == '[' || *entry != diskKey)
        return;
    const std::string diskValue = ToDisk(value);
    const std::string foldedSection = Fold(diskSection);

    // An existing key is rewritten in place at its first occurrence only, the one reads use, so
    // its spelling, spacing and position are kept.
    if (const Location at = Find(foldedSection, Fold(diskKey)); at.found()) {
        std::string& line = sections_[at.section].lines[at.line];
        line = std::string(ValuePrefix(line)) + diskValue;
        return;
    }

    Section* target = FirstSection(foldedSection);
    if (target == nullptr) {
        Section& last = sections_.back();
        const std::string_view lastLine = !last.lines.empty() ? std::string_view(last.lines.back())
                                                               : std::string_view(last.header);
        if (!IsBlank(lastLine))
            last.lines.emplace_back();
        sections_.push_back(Section{true, "[" + diskSection + "]", foldedSection, {}});
        target = &sections_.back();
    }
    // After the section's last key: blank lines and comments before the next header stay with it.
    std::size_t insertAt = 0;
    // With no keys yet, insertAt stays 0 and the line goes right after the header.
    for (std::size_t l = 0; l < target->lines.size(); ++l) {
        if (EntryKey(target->lines[l]))
            insertAt = l + 1;
    }
    target->lines.insert(target->lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                         diskKey + "=" + diskValue);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    // "1" and "0" read back through ReadBool.
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section)
{
    const std::string folded = Fold(ToDisk(section));
    // Every copy of the section goes; hasHeader protects section 0, whose folded name is empty.
    std::erase_if(sections_, [&](const Section& s) { return s.hasHeader && s.foldedName == folded; });
}

void IniFile::EraseKey(std::string_view section, std::string_view key)
{
    const std::string foldedSection = Fold(ToDisk(section));
    const std::string foldedKey = Fold(ToDisk(key));
    // Find restarts after each erase because erasing shifts the lines; every occurrence, in every
    // copy of the section, is removed.
    for (Location at = Find(foldedSection, foldedKey); at.found(); at = Find(foldedSection, foldedKey)) {
        std::vector<std::string>& lines = sections_[at.section].lines;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at.line));
    }
}

}  // namespace nvx
