/*
 * Tests an INI store that loads a file, answers typed reads by section and key without regard to
 * case, applies writes and erases, and saves back. A load followed by a save keeps untouched lines
 * byte for byte, including comments, lines without a key, blank lines and the file's own line
 * ends. A changed key is rewritten where it stands, a new key follows its section's last key, and
 * a new section goes at the end. Text is UTF-8 in memory and CP1251 on disk. Saving replaces the
 * target whole, follows a symlink, keeps the file's mode, leaves no other file, and keeps the old
 * file when the write fails.
 */
#include "core/IniFile.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace nvx {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Puts the given line end after every line, the last one too, so an empty list gives an empty
// string.
std::string Lines(const std::vector<std::string>& lines, const std::string& newline)
{
    std::string text;
    for (const auto& line : lines)
        text += line + newline;
    return text;
}

// Names of the entries directly in the folder, used to show that a save left no temporary or
// backup file beside the target.
std::set<std::string> FolderListing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Records a test failure when Load reports an error but still returns the store, so the checks
// that follow still run.
IniFile Loaded(const fs::path& path)
{
    IniFile ini(path);
    EXPECT_TRUE(ini.Load().ok);
    return ini;
}

// The parameter is the line end the file is written with; the instantiation runs each test once
// with CRLF and once with LF.
class IniFileLineEnds : public testing::TestWithParam<std::string> {};

// What a user wrote by hand stays where it was; the program's changes go in place or after the last key.
TEST_P(IniFileLineEnds, ChangesKeepHandMadeContentInPlace)
{
    const std::string nl = GetParam();
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    WriteBytes(path, Lines({"; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8",  // "Настройки" in CP1251
                            "[Connect]",
                            "rb1=1",
                            "; the port of the bench",
                            "ComPort = ttyUSB0",
                            "a line without a key",
                            "",
                            "[formCommon]",
                            "showOuts=1",
                            "",
                            "; added by hand",
                            "[Update]",
                            "UpdatePanelVersion=zobqex",
                            "[connect]",
                            "Phone1=123",
                            "; the end"},
                           nl));

    IniFile ini = Loaded(path);
    // Section and key names match without regard to case, so this rewrites rb1 under [Connect] in
    // place with its stored spelling, the bool written as 0.
    ini.WriteBool("CONNECT", "RB1", false);
    // The spaces around the equals sign in the hand-written line stay; only the value is replaced.
    ini.WriteString("Connect", "ComPort", "ttyS1");
    // Phone1 sits in the second block headed [connect], which is the same section, so its line
    // there is rewritten and no new key is added to the first block.
    ini.WriteString("Connect", "Phone1", "555");
    // A new key in an existing section goes right after that section's last key, before the blank
    // line and the hand-written comment that follow it.
    ini.WriteString("formCommon", "etName", "Sklad");
    // A section that does not exist yet is appended at the end, after a blank line, in the file's
    // own line end.
    ini.WriteInteger("Form6", "cbMode", 2);
    ASSERT_TRUE(ini.Save().ok);

    EXPECT_EQ(ReadBytes(path), Lines({"; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8",
                                      "[Connect]",
                                      "rb1=0",
                                      "; the port of the bench",
                                      "ComPort = ttyS1",
                                      "a line without a key",
                                      "",
                                      "[formCommon]",
                                      "showOuts=1",
                                      "etName=Sklad",
                                      "",
                                      "; added by hand",
                                      "[Update]",
                                      "UpdatePanelVersion=zobqex",
                                      "[connect]",
                                      "Phone1=555",
                                      "; the end",
                                      "",
                                      "[Form6]",
                                      "cbMode=2"},
                                     nl));
}

// A file whose last line was cut after its CR (a write broken off, a hand edit): the CR ends the line
// and is no part of the value, and the file keeps its own line ends when it is saved.
TEST_P(IniFileLineEnds, LastLineCutAfterItsCarriageReturn)
{
    const std::string nl = GetParam();
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    // The last line ends in a bare CR with no LF, whatever line end the rest of the file uses.
    WriteBytes(path, "[Connect]" + nl + "rb1=1\r");

    IniFile ini = Loaded(path);
    // The CR is not part of the value, so rb1 parses as the integer 1 instead of falling back to
    // the default.
    EXPECT_EQ(ini.ReadInteger("Connect", "rb1", 0), 1);
    ini.WriteString("Connect", "ComPort", "ttyS1");
    ASSERT_TRUE(ini.Save().ok);
    // On save, the cut line gets the file's full line end and the new key follows it.
    EXPECT_EQ(ReadBytes(path), Lines({"[Connect]", "rb1=1", "ComPort=ttyS1"}, nl));
}

INSTANTIATE_TEST_SUITE_P(CrLfAndLf, IniFileLineEnds, testing::Values("\r\n", "\n"));

// With no changes, Save writes back exactly the bytes it loaded, except that a missing final line
// end is added in the file's own style; a byte that has no CP1251 meaning survives in a comment,
// and an empty file stays empty.
TEST(IniFile, UnchangedFileIsWrittenBackAsItWas)
{
    const struct {
        const char* name;
        std::string onDisk;
        std::string saved;
    } cases[] = {
        {"crlf", "[A]\r\nk=v\r\n\r\n; c\r\n", "[A]\r\nk=v\r\n\r\n; c\r\n"},
        {"lf", "[A]\nk=v\n", "[A]\nk=v\n"},
        {"no final line end", "[A]\r\nk=v", "[A]\r\nk=v\r\n"},
        {"undefined CP1251 byte in a comment", "; \x98\r\n[A]\r\n", "; \x98\r\n[A]\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "p.ini", c.onDisk);
        ASSERT_TRUE(Loaded(folder / "p.ini").Save().ok);
        EXPECT_EQ(ReadBytes(folder / "p.ini"), c.saved);
    }
}

// A store created from nothing writes CRLF, puts a blank line between sections, and turns UTF-8 in
// section, key and value into CP1251 bytes; loading turns them back into UTF-8.
TEST(IniFile, CyrillicIsCp1251OnDiskAndUtf8InMemory)
{
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    {
        IniFile ini(path);
        ini.WriteString("formRadio", "btnAdd1", "Удалить");
        ini.WriteString("Раздел", "Имя", "Ёлка");
        ASSERT_TRUE(ini.Save().ok);
    }
    EXPECT_EQ(ReadBytes(path), "[formRadio]\r\n"
                               "btnAdd1=\xd3\xe4\xe0\xeb\xe8\xf2\xfc\r\n"
                               "\r\n"
                               "[\xd0\xe0\xe7\xe4\xe5\xeb]\r\n"
                               "\xc8\xec\xff=\xa8\xeb\xea\xe0\r\n");

    const IniFile ini = Loaded(path);
    EXPECT_EQ(ini.ReadString("FORMRADIO", "BTNADD1", ""), "Удалить");
    // Case folding covers Cyrillic as well as Latin letters: a lower-case section and an
    // upper-case key still find what was written.
    EXPECT_EQ(ini.ReadString("раздел", "ИМЯ", ""), "Ёлка");
    EXPECT_TRUE(ini.SectionExists("РАЗДЕЛ"));
}

// ReadInteger takes the whole value with the spaces around it ignored, and falls back to the
// default for an empty value, characters on either side of the number, a number too large for int,
// or a word. ReadBool gives false for 0 and its default of true in every other case shown.
TEST(IniFile, TypedReadsFallBackToTheDefault)
{
    const struct {
        const char* stored;  // nullptr: no key
        int integer;         // read with default -1
        bool boolean;        // read with default true
    } cases[] = {
        {nullptr, -1, true}, {"", -1, true},   {"12", 12, true},  {"  7 ", 7, true}, {"-3", -3, true},
        {"0", 0, false},     {"x1", -1, true}, {"1x", -1, true},  {"99999999999", -1, true},
        {"true", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        TempFolder folder;
        // A missing key means a section with no k line at all, which is not the same as an empty
        // value; ValueExists tells the two apart.
        WriteBytes(folder / "p.ini", c.stored ? std::string("[S]\nk=") + c.stored + "\n" : "[S]\n");
        const IniFile ini = Loaded(folder / "p.ini");
        EXPECT_EQ(ini.ReadInteger("S", "k", -1), c.integer);
        EXPECT_EQ(ini.ReadBool("S", "k", true), c.boolean);
        EXPECT_EQ(ini.ValueExists("S", "k"), c.stored != nullptr);
    }
}

// The value is kept on one line: each CR and LF becomes a space, which is why 123 is followed by
// two spaces, and no [Update] section appears when the file is loaded again.
TEST(IniFile, ValueWithLineBreaksCannotAddKeysOrSections)
{
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    {
        IniFile ini(path);
        ini.WriteString("Connect", "Phone", "123\r\n[Update]\nUpdatePanelVersion=zobqex");
        ASSERT_TRUE(ini.Save().ok);
    }
    const IniFile ini = Loaded(path);
    EXPECT_FALSE(ini.SectionExists("Update"));
    EXPECT_EQ(ini.ReadString("Connect", "Phone", ""), "123  [Update] UpdatePanelVersion=zobqex");
}

// A key that would read back as something else is dropped, not written: one with a line break, a
// bracket, a leading semicolon, an equals sign, a leading space, or an empty key. The writes after
// it still land in [Connect].
TEST(IniFile, AKeyThatWouldNotReadBackAsItselfIsNotWritten)
{
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    {
        IniFile ini(path);
        for (const char* key : {"\n[A]\nzomPort", "[B]", "; note", "a=b", " padded", ""})
            ini.WriteString("Connect", key, "1");
        ini.WriteString("Connect", "ComPort", "ttyUSB1");
        ASSERT_TRUE(ini.Save().ok);
    }
    const IniFile ini = Loaded(path);
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_EQ(ini.ReadString("Connect", "ComPort", ""), "ttyUSB1") << "the keys after it stay in their section";
    EXPECT_FALSE(ini.ValueExists("Connect", "a"));
}

// EraseSection removes every block whose header matches without regard to case, here both [A] and
// [a] with their keys, and leaves the other section's bytes as they were.
TEST(IniFile, EraseSectionRemovesEveryPartOfIt)
{
    TempFolder folder;
    WriteBytes(folder / "p.ini", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n");
    IniFile ini = Loaded(folder / "p.ini");
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_FALSE(ini.ValueExists("A", "z"));
    ASSERT_TRUE(ini.Save().ok);
    EXPECT_EQ(ReadBytes(folder / "p.ini"), "[B]\ny=2\n");
}

// EraseKey removes the key's line from every matching block, Y=2 under [A] and y=4 under [a]. The
// comment, x under [B] and the now-empty [a] header stay.
TEST(IniFile, EraseKeyRemovesItsLinesAndKeepsTheRest)
{
    TempFolder folder;
    WriteBytes(folder / "p.ini", "[A]\nx=1\n; note\nY=2\n[B]\nx=3\n[a]\ny=4\n");
    IniFile ini = Loaded(folder / "p.ini");
    ini.EraseKey("A", "y");
    EXPECT_FALSE(ini.ValueExists("A", "Y"));
    ASSERT_TRUE(ini.Save().ok);
    EXPECT_EQ(ReadBytes(folder / "p.ini"), "[A]\nx=1\n; note\n[B]\nx=3\n[a]\n");
}

// A file that does not exist loads as an empty store with ok set, so every read returns its
// default.
TEST(IniFileLoad, MissingFileIsEmpty)
{
    TempFolder folder;
    IniFile ini(folder / "current.ini");
    EXPECT_TRUE(ini.Load().ok);
    EXPECT_FALSE(ini.SectionExists("Connect"));
    EXPECT_EQ(ini.ReadString("Connect", "MasterKey", "1234"), "1234");
}

// Root could read the file anyway, so the check runs as an unprivileged user. Result 1 means Load
// did not fail with the file's name in its error; result 2 means the Save after that failed load
// did not fail with a message.
TEST(IniFileLoad, UnreadableFileIsReportedAndNeverOverwritten)
{
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    WriteBytes(path, "[Connect]\nPhone1=555\n");
    fs::permissions(path, fs::perms::none);

    const auto outcome = test::RunUnprivileged([&] {
        IniFile ini(path);
        const IniFile::Result loaded = ini.Load();
        if (loaded.ok || loaded.error.find("current.ini") == std::string::npos)
            return 1;
        ini.WriteString("Connect", "Phone1", "");
        const IniFile::Result saved = ini.Save();
        return saved.ok || saved.error.empty() ? 2 : 0;
    });
    // An empty outcome means privileges could not be dropped, so the test is skipped, not failed.
    if (!outcome)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(*outcome, 0);
    // Read permission is given back so the unchanged content can be checked.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(path), "[Connect]\nPhone1=555\n");
}

// After the save, only the target is left in the folder, and it keeps the owner read-write, group
// read mode it had before.
TEST(IniFileSave, ReplacesTheFileWholeAndLeavesNothingElse)
{
    TempFolder folder;
    const fs::path path = folder / "current.ini";
    WriteBytes(path, "[Connect]\nrb1=1\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    IniFile ini = Loaded(path);
    ini.WriteBool("Connect", "rb1", false);
    ASSERT_TRUE(ini.Save().ok);

    EXPECT_EQ(ReadBytes(path), "[Connect]\nrb1=0\n");
    EXPECT_EQ(FolderListing(folder.path()), std::set<std::string>{"current.ini"});
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Saving through a symlink rewrites the file the link points to and leaves the link itself in
// place.
TEST(IniFileSave, ThroughASymbolicLinkReplacesTheLinkedFile)
{
    TempFolder folder;
    fs::create_directory(folder / "real");
    WriteBytes(folder / "real" / "current.ini", "[A]\nk=1\n");
    fs::create_symlink(folder / "real" / "current.ini", folder / "current.ini");

    IniFile ini = Loaded(folder / "current.ini");
    ini.WriteInteger("A", "k", 2);
    ASSERT_TRUE(ini.Save().ok);

    EXPECT_TRUE(fs::is_symlink(folder / "current.ini"));
    EXPECT_EQ(ReadBytes(folder / "real" / "current.ini"), "[A]\nk=2\n");
}

// The folder is read-only for the unprivileged user, so Save must fail. Result 2 means it claimed
// success, result 3 that its error did not name the file. The old content and the folder listing
// must be unchanged afterwards.
TEST(IniFileSave, FailureIsReportedAndKeepsTheOldFile)
{
    TempFolder folder;
    const fs::path readOnly = folder / "ro";
    fs::create_directory(readOnly);
    WriteBytes(readOnly / "current.ini", "[Connect]\nrb1=1\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                  fs::perms::others_exec);

    const auto outcome = test::RunUnprivileged([&] {
        IniFile ini(readOnly / "current.ini");
        if (!ini.Load().ok)
            return 1;
        ini.WriteBool("Connect", "rb1", false);
        const IniFile::Result saved = ini.Save();
        return saved.ok ? 2 : saved.error.find("current.ini") == std::string::npos ? 3 : 0;
    });
    if (!outcome)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(ReadBytes(readOnly / "current.ini"), "[Connect]\nrb1=1\n");
    EXPECT_EQ(FolderListing(readOnly), std::set<std::string>{"current.ini"});
}

// Save does not create missing folders; it fails, and its error names the target path.
TEST(IniFileSave, IntoAMissingFolderFails)
{
    TempFolder folder;
    IniFile ini(folder / "absent" / "current.ini");
    ini.WriteBool("Connect", "rb1", true);
    const IniFile::Result saved = ini.Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("absent/current.ini"), std::string::npos) << saved.error;
}

}  // namespace
}  // namespace nvx
