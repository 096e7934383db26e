// nvx-cli as installers run it, against the device emulator on a pseudo-terminal: what it
// prints, how it exits, and exactly what it sends to the device.
#include "CliProcess.h"

#include "core/Codec.h"
#include "tests/support/DevSimProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace nvx::test {
namespace {

// The exact commands the companion sends to the sensor, each ending in a carriage return. The
// expected wire logs below are these strings joined in the order sent.
constexpr const char* kSensorConnect = "+v\r+pAVCP\r";
constexpr const char* kOnWrites = "+pA=11\r+pV=14\r+pC=061E\r+pP=03\r";
constexpr const char* kOffWrites = "+pA=06\r+pV=07\r+pC=0614\r+pP=03\r";
constexpr const char* kReadBack = "+pAVCP\r";
constexpr const char* kOffLine = "Датчик NVX, версия 14.3.40: защита от животных выключена\n";
constexpr const char* kOnLine = "Датчик NVX, версия 14.3.40: защита от животных включена\n";
// A path with no device behind it, so opening the port fails.
constexpr const char* kNoSuchPort = "/dev/nvx-no-such-port";

// Joins the parts in order, for example kSensorConnect followed by kOnWrites and kReadBack.
std::string Cat(std::initializer_list<const char*> parts)
{
    std::string text;
    for (const char* part : parts)
        text += part;
    return text;
}

// Returns the file's bytes with CR LF kept. A missing file gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Replaces any earlier content of the file. The temporary stream is closed before the function
// returns.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// head is taken by value, so the caller's vector is never changed; tail is appended after it.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct Case {
    const char* name;
    std::optional<std::vector<std::string>> device; // emulator arguments; none: no device at all
    std::vector<std::string> arguments;             // after --port
    int exitCode;
    std::optional<std::string> out; // the whole result stream, when it is known
    std::string errContains;
    std::optional<std::string> wire; // everything sent to the device
    // A command that must not appear in the wire log. Empty means nothing is checked.
    std::string neverSent;
};

TEST(CliCompanion, ConnectsActsAndReports)
{
    using Args = std::vector<std::string>;
    // Empty emulator arguments give the sensor that the sensor cases expect.
    const Args sensor;
    const Args panel = {"--device", "panel", "--master-key", "4321"};
    // clang-format off
    const std::vector<Case> cases = {
        {"status, pet immunity off", sensor, {"--status"}, 0, kOffLine, "СОЕДИНЕНИЕ УСТАНОВЛЕНО",
         kSensorConnect, {}},
        {"status, pet immunity on", Args{"--pet-immune"}, {"--status"}, 0, kOnLine, {}, kSensorConnect, {}},
        {"switch on", sensor, {"--pet-immunity", "on"}, 0, kOnLine, {},
         Cat({kSensorConnect, kOnWrites, kReadBack}), {}},
        {"switch off", Args{"--pet-immune"}, {"--pet-immunity", "off"}, 0, kOffLine, {},
         Cat({kSensorConnect, kOffWrites, kReadBack}), {}},
        // The sensor keeps A, V and P but not C, so it reads back as off.
        {"sensor refuses C", Args{"--reject", "+pC="}, {"--pet-immunity", "on"}, 5, kOffLine,
         "Не удалось записать настройку в датчик", {}, {}},
        {"log on request", sensor, {"--status", "--verbose"}, 0, kOffLine, "-> com: +pAVCP", {}, {}},
        {"sensor action on a panel", panel, {"--master-key", "4321", "--pet-immunity", "on"}, 4, "",
         "только с датчиком NVX", {}, "+p"},
        {"panel action on a sensor", sensor, {"--read-all"}, 4, "", "только с панелью", kSensorConnect, {}},
        {"wrong master key", panel, {"--master-key", "1234", "--read-all"}, 3, "", "Неверный мастер-ключ!",
         {}, "+l\r"},
        {"right master key", panel, {"--master-key", "4321", "--read-all"}, 0, std::nullopt,
         "Чтение всех параметров завершено!", {}, {}},
        {"no such port", std::nullopt, {"--status"}, 3, "",
         std::string("Ошибка при открытии COM порта: ") + kNoSuchPort + "\n    Порт " + kNoSuchPort +
             " не существует.\n", {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case gets its own emulator, and none at all when device is empty. Then the
        // nonexistent path is passed as the port.
        SCOPED_TRACE(c.name);
        std::optional<DevSimProcess> device;
        if (c.device)
            device.emplace(*c.device);
        const CliResult result =
            RunCli(With({"--port", device ? device->portPath() : kNoSuchPort}, c.arguments));
        // The emulator's trace is added to failure messages only when an emulator exists.
        const std::string trace = "stderr:\n" + result.err + (device ? "\ntrace:\n" + device->trace() : "");
        EXPECT_EQ(result.exitCode, c.exitCode) << trace;
        // The whole standard output is compared only when a case fixes it; the read-all case
        // leaves it open.
        if (c.out) {
            EXPECT_EQ(result.out, *c.out) << trace;
        }
        // An empty errContains always matches, because find("") returns 0.
        EXPECT_NE(result.err.find(c.errContains), std::string::npos) << trace;
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << "no cursor control when not on a terminal";
        // Every case that sets wire or neverSent also has an emulator, so device can be
        // dereferenced here.
        if (c.wire) {
            EXPECT_EQ(device->wireLog(), *c.wire);
        }
        if (!c.neverSent.empty()) {
            EXPECT_EQ(device->wireLog().find(c.neverSent), std::string::npos) << device->wireLog();
        }
    }
}

// Every test gets a fresh panel emulator. The profile path lies in that emulator's directory.
class CliProfile : public ::testing::Test {
protected:
    DevSimProcess panel{{"--device", "panel", "--master-key", "4321"}};
    std::string profile = panel.directory() + "/объект.ini";
};

TEST_F(CliProfile, ReadAllSavesIntoTheProfileAndKeepsItsOtherContent)
{
    // A comment line and a section of the installer's own go in first. Read-all must keep them and
    // add the connection keys.
    WriteFile(profile, "; объект 17\r\n[Notes]\r\nwho=installer\r\n");
    const CliResult result =
        RunCli({"--port", panel.portPath(), "--master-key", "4321", "--read-all", "--profile", profile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string saved = ReadFile(profile);
    EXPECT_NE(saved.find("who=installer"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ComPort=" + panel.portPath() + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MasterKey=4321\r\n"), std::string::npos) << saved;
}

TEST_F(CliProfile, WriteAllSendsWhatReadAllSavedOverTheCommandLinesConnection)
{
    const std::vector<std::string> connection = {"--port", panel.portPath(), "--master-key", "4321"};
    ASSERT_EQ(RunCli(With(connection, {"--read-all", "--profile", profile})).exitCode, 0);
    // The profile now names another port, a modem and another key; the command line wins.
    std::string saved = ReadFile(profile);
    // Each replacement first asserts that the text is present, then changes only its first
    // occurrence.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ComPort=" + panel.portPath(),
                                                                       std::string("ComPort=") + kNoSuchPort},
                                   {"rb1=1", "rb1=0"},
                                   {"rb2=0", "rb2=1"},
                                   {"MasterKey=4321", "MasterKey=9999"}}) {
        const auto at = saved.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in\n" << saved;
        saved.replace(at, from.size(), to);
    }
    WriteFile(profile, saved);
    // The traffic of the read is kept, so taking the log after its length leaves only what the
    // write sent.
    const std::string readTraffic = panel.wireLog();

    const CliResult result = RunCli(With(connection, {"--write-all", "--profile", profile}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Запись всех параметров завершена!"), std::string::npos) << result.err;
    const std::string written = panel.wireLog().substr(readTraffic.size());
    // The master key sent is the command line's 4321, not the profile's 9999.
    EXPECT_NE(written.find("+id=4321\r"), std::string::npos) << written;
    // Changing rb1 and rb2 in the profile must not start any AT command exchange.
    EXPECT_EQ(written.find("AT"), std::string::npos) << "no modem dialogue on a cable: " << written;
}

TEST_F(CliProfile, WriteRefusesAProfileItCannotUseBeforeOpeningThePort)
{
    struct Case {
        const char* name;
        const char* content; // nullptr: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"no file", nullptr, "Файл настроек не найден"},
        // Loading it would give every page its defaults, the factory master key among them.
        {"connection only", "[Connect]\r\nComPort=ttyS0\r\n", "нет страниц"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named after the case.
        const std::string path = panel.directory() + "/" + c.name + ".ini";
        // In the "no file" case nothing is written, so the path does not exist.
        if (c.content)
            WriteFile(path, c.content);
        for (const char* action : {"--write-all", "--write-page"}) {
            std::vector<std::string> arguments = {"--port", panel.portPath(), action, "--profile", path};
            // "16" goes in just before "--profile" and the path, giving "--write-page 16 --profile
            // path".
            if (std::string(action) == "--write-page")
                arguments.insert(arguments.end() - 2, "16");
            const CliResult result = RunCli(arguments);
            EXPECT_EQ(result.exitCode, 2) << action;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        }
    }
    // The wire log is checked once, after all four runs, so none of them may have sent anything.
    EXPECT_EQ(panel.wireLog(), "");
}

TEST_F(CliProfile, FailedExchangesExitFiveNamingThemAndLeaveTheProfileAsItWas)
{
    const std::vector<std::string> connection = {"--port", panel.portPath(), "--master-key", "4321"};
    ASSERT_EQ(RunCli(With(connection, {"--read-all", "--profile", profile})).exitCode, 0);
    const std::string saved = ReadFile(profile);
    // Checks that the read saved this key, so the profile compared after each failure is a full
    // one.
    ASSERT_NE(saved.find("etSIM1Port=3058\r\n"), std::string::npos) << saved;
    struct Case {
        const char* fault; // control line for the emulator
        std::vector<std::string> action;
        const char* named; // the command the companion names
    };
    const Case cases[] = {
        {"garble-echo +GG0", {"--read-page", "17"}, "+GG0"},
        {"noanswer +n=", {"--write-page", "16"}, "+n="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Both faults are set on the same emulator, one after the other, before each run.
        panel.control(c.fault);
        // The named command is searched only in traffic after this point, so it was sent by this
        // run.
        const std::string before = panel.wireLog();
        const CliResult result = RunCli(With(connection, With(c.action, {"--profile", profile})));
        EXPECT_EQ(result.exitCode, 5) << result.err;
        EXPECT_NE(result.err.find(std::string("на команды ") + c.named), std::string::npos) << result.err;
        // A failed read or write must leave the profile byte for byte as read-all saved it.
        EXPECT_EQ(ReadFile(profile), saved);
        EXPECT_NE(panel.wireLog().find(c.named, before.size()), std::string::npos);
    }
}

TEST_F(CliProfile, WriteRefusesMissingKeysAndUnsendableValuesNamingThem)
{
    const std::vector<std::string> connection = {"--port", panel.portPath(), "--master-key", "4321"};
    ASSERT_EQ(RunCli(With(connection, {"--read-all", "--profile", profile})).exitCode, 0);
    const std::string saved = ReadFile(profile);
    std::string headersOnly;
    // Keeps only the section header lines, so every key of every section is missing. A last line
    // without CR LF would be dropped.
    for (std::size_t start = 0, end; (end = saved.find("\r\n", start)) != std::string::npos; start = end + 2)
        if (saved.compare(start, 1, "[") == 0)
            headersOnly += saved.substr(start, end + 2 - start);
    std::string garbledNumber = saved;
    const auto at = garbledNumber.find("etO=0050\r\n");
    ASSERT_NE(at, std::string::npos) << saved;
    // The 8 characters "etO=0050" are replaced and the CR LF kept, giving the line
    // "etO=ZZZZZZZZZZZZ".
    garbledNumber.replace(at, 8, "etO=ZZZZZZZZZZZZ");
    std::string garbledPort = saved;
    const auto port = garbledPort.find("etSIM1Port=3058\r\n");
    ASSERT_NE(port, std::string::npos) << saved;
    // The 15 characters "etSIM1Port=3058" are replaced, leaving a value with a command prefix and
    // a space.
    garbledPort.replace(port, 15, "etSIM1Port=+GG: 3058");

    const std::string readTraffic = panel.wireLog();
    // Each profile variant is paired with the exact text that names its key and section.
    const std::pair<std::string, const char*> cases[] = {
        {headersOnly, "[formCommon] etO — нет в файле"},
        {garbledNumber, "[formCommon] etO=ZZZZZZZZZZZZ — недопустимое значение"},
        {garbledPort, "[formGPRS] etSIM1Port=+GG: 3058 — недопустимое значение"},
    };
    for (const auto& [content, named] : cases) {
        SCOPED_TRACE(named);
        WriteFile(profile, content);
        const CliResult result = RunCli(With(connection, {"--write-page", "16", "--profile", profile}));
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    }
    // All three refusals come before the port is opened, so the log still holds only the read's
    // traffic.
    EXPECT_EQ(panel.wireLog(), readTraffic) << "nothing is sent, not even the connection";
}

TEST(CliCompanion, InterruptDisconnectsAndReportsTheStop)
{
    // The sensor never answers "+pA=", so the write hangs on its attempts until the interrupt
    // comes.
    DevSimProcess sensor({"--no-answer", "+pA="});
    CliProcess cli({"--port", sensor.portPath(), "--pet-immunity", "on"});
    // Polls every 10 ms, for at most 10 s, until the first write has reached the sensor.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sensor.wireLog().find("+pA=11\r") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto interrupted = std::chrono::steady_clock::now();
    // The interrupt is sent only once the write is under way, so the test covers stopping during
    // an exchange.
    cli.signal(SIGINT);
    const CliResult result = cli.wait();
    // Unanswered, the write alone would go on for nearly a minute of attempts.
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(10));
    EXPECT_EQ(result.exitCode, 5) << result.err;
    EXPECT_NE(result.err.find("Запись прервана"), std::string::npos) << result.err;
    // Standard output stays empty, because the sensor's state is printed only after its read-back.
    EXPECT_EQ(result.out, "") << "no state is claimed without the sensor's read-back";
}

// With a terminal as the error stream, the progress line is followed by the erase-to-end-of-line
// sequence.
TEST(CliCompanion, ShowsWhatRunsOnATerminal)
{
    // The default emulator is the sensor, and this run switches pet immunity on.
    DevSimProcess sensor;
    const CliResult result =
        CliProcess({"--port", sensor.portPath(), "--pet-immunity", "on"}, CliProcess::ErrorStream::Terminal)
            .wait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Запись в датчик\x1b[K"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, kOnLine);
}

} // namespace

namespace {

// What a command prints on its standard output.
std::string ReadBack(const std::string& command)
{
    // Collects the command's output in 256-byte pieces. If the pipe cannot be opened, the result
    // is an empty string.
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

}  // namespace

TEST(CliCompanion, SavesTheWholeHistoryAsTextOrWorkbookByTheFileName)
{
    // The panel holds 40 history records, 7 of which cannot be checked.
    DevSimProcess panel({"--device", "panel", "--history", "40", "--history-uncheckable", "7"});
    const std::string folder = panel.directory();

    const CliResult text = RunCli({"--port", panel.portPath(), "--save-history", folder + "/История.txt"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::ifstream file(folder + "/История.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 40 records, two lines each, give 80 newlines in the text file.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 80);  // a decoded line and the record, each
    // The text file is in CP1251, so the marker is searched in that encoding.
    EXPECT_NE(bytes.find(ToCp1251("Ошибка")), std::string::npos);  // the uncheckable one is marked, not fatal

    const CliResult workbook = RunCli({"--port", panel.portPath(), "--save-history", folder + "/history.xls"});
    ASSERT_EQ(workbook.exitCode, 0) << workbook.err;
    // The row count is read from the workbook by xlrd in python3, printed with a trailing newline.
    const std::string rows = ReadBack("/usr/bin/python3 -c \"import xlrd; s = xlrd.open_workbook('" + folder +
                                      "/history.xls').sheet_by_index(0); print(s.nrows)\"");
    EXPECT_EQ(rows, "41\n");  // the header and every record read

    // A .csv name gives exit 2, because only text and workbook formats are accepted.
    EXPECT_EQ(RunCli({"--port", panel.portPath(), "--save-history", folder + "/history.csv"}).exitCode, 2);
}

TEST(CliCompanion, AHistoryRecordWhoseCheckDigitTheLineGarbledIsReadAgain)
{
    // The check digit of record 3 arrives changed once; the second answer is the panel's record.
    DevSimProcess clean({"--device", "panel", "--history", "5"});
    // Record 3 comes back changed once. The saved file must match the clean panel's file byte for
    // byte.
    DevSimProcess garbled({"--device", "panel", "--history", "5", "--misread", "+fer0003:1"});
    std::string saved[2];
    for (int i = 0; i < 2; ++i) {
        DevSimProcess& panel = i == 0 ? clean : garbled;
        const std::string path = panel.directory() + "/history.txt";
        const CliResult result = RunCli({"--port", panel.portPath(), "--save-history", path});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::ifstream file(path, std::ios::binary);
        saved[i].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(saved[1], saved[0]);
}

} // namespace nvx::test

namespace nvx::test {

namespace {

// The number of rows of a workbook's first sheet and the texts of one of its rows, as xlrd reads them.
std::string WorkbookRow(const std::string& path, int row)
{
    // Prints the sheet's row count, a space, and the cells of the given row joined by "|".
    return ReadBack("/usr/bin/python3 -c \"import xlrd; s = xlrd.open_workbook('" + path +
                    "').sheet_by_index(0); print(s.nrows, '|'.join(s.row_values(" + std::to_string(row) + ")))\"");
}

} // namespace

TEST(CliCompanion, AnUnreadableHistoryPositionSavesNoFileAndFails)
{
    struct Case {
        const char* what;
        std::vector<std::string> panel;
        std::vector<const char*> files;
    };
    // Three bad answers to the position request and one missing answer. The missing answer is
    // tried only for .xls, because each attempt waits out its timeout.
    const Case cases[] = {
        {"empty", {"--history-position", ""}, {"h.txt", "h.xls"}},
        {"garbage", {"--history-position", "garbage"}, {"h.txt", "h.xls"}},
        {"not a position", {"--history-position", "C-001"}, {"h.txt", "h.xls"}},
        {"none", {"--no-answer", "+FP"}, {"h.xls"}}, // every attempt waits out its time: once is enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevSimProcess panel(With({"--device", "panel", "--history", "40"}, c.panel));
        for (const char* name : c.files) {
            SCOPED_TRACE(name);
            const std::string path = panel.directory() + "/" + name;
            const CliResult result = RunCli({"--port", panel.portPath(), "--save-history", path});
            // Every case must exit 5, name the missing position, print nothing and create no file.
            EXPECT_EQ(result.exitCode, 5) << result.err;
            EXPECT_NE(result.err.find("панель не сообщила текущую позицию истории"), std::string::npos) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(std::ifstream(path).good()) << "no file, not even an empty one";
        }
    }
}

TEST(CliCompanion, HistoryRecordsThatCannotBeReadAreMarkedAndNamed)
{
    // Six records. "+fer0003" is never answered, and record 1's text is set directly on the
    // emulator.
    DevSimProcess panel({"--device", "panel", "--history", "6", "--no-answer", "+fer0003", "--history-text",
                         "1:00:01:3F 02/01/10 7FFE 1234181401020017"});
    const std::string book = panel.directory() + "/history.xls";
    const CliResult workbook = RunCli({"--port", panel.portPath(), "--save-history", book});
    EXPECT_EQ(workbook.exitCode, 5) << workbook.err;
    // Two records unread, named in the order the message gives them: 3, then 1.
    EXPECT_NE(workbook.err.find("не прочитано записей: 2 (3, 1)"), std::string::npos) << workbook.err;
    EXPECT_EQ(workbook.out, "");
    // Records 0 to 5 in rows 1 to 6, the two unread ones in their places.
    EXPECT_EQ(WorkbookRow(book, 4), "7 3||Ошибка|||||||||\n");
    EXPECT_EQ(WorkbookRow(book, 2), "7 1||Ошибка|||||||||\n");
    // Record 2 was read, so its row has a value in its second cell.
    EXPECT_EQ(WorkbookRow(book, 3).substr(0, 6), "7 2|03");

    // The emulator answers "+fer0003" again, so in this run only record 1 stays unread.
    panel.control("answer +fer0003");
    const std::string text = panel.directory() + "/История.txt";
    const CliResult saved = RunCli({"--port", panel.portPath(), "--save-history", text});
    EXPECT_EQ(saved.exitCode, 5) << saved.err;
    EXPECT_NE(saved.err.find("не прочитано записей: 1 (1)"), std::string::npos) << saved.err;
    const std::string bytes = ReadFile(text);
    // Six records of two lines each, every line ending in CR LF.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 12);
    // The unread record 1 is written with the marker, followed by the text the panel gave.
    EXPECT_NE(bytes.find("1 " + ToCp1251("Ошибка") + " \r\n00:01:3F 02/01/10 7FFE 1234181401020017\r\n"),
              std::string::npos);
}

} // namespace nvx::test

namespace nvx::test {
namespace {

TEST_F(CliProfile, SmsTextsTravelThroughTheirTemplate)
{
    const std::vector<std::string> connection = {"--port", panel.portPath(), "--master-key", "4321"};
    const std::string smsTemplate = panel.directory() + "/тексты.txt";
    // Writing the SMS page without a template exits 2.
    EXPECT_EQ(RunCli(With(connection, {"--write-page", "21"})).exitCode, 2) << "a write needs the template";

    const CliResult read = RunCli(With(connection, {"--read-page", "21", "--sms-template", smsTemplate}));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // The template is stored in CP1251 and is decoded before it is searched.
    std::string saved = FromCp1251(ReadFile(smsTemplate));
    EXPECT_NE(saved.find("Value=Автотест||8|0|l|0\r\n"), std::string::npos) << "read empty from the panel: " << saved;
    EXPECT_NE(saved.find("Value=Тревога|Тревога|0|0|l|0\r\n"), std::string::npos) << saved;

    const std::string from = "Value=Тревога|Тревога|0";
    // The new text has trailing spaces. The panel stores it trimmed, and the wire carries it with
    // a single trailing space.
    saved.replace(saved.find(from), from.size(), "Value=Тревога|Пожар на объекте   |0");
    WriteFile(smsTemplate, ToCp1251(saved));
    const std::string before = panel.wireLog();
    const CliResult written = RunCli(With(connection, {"--write-page", "21", "--sms-template", smsTemplate}));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(FromCp1251(panel.state().at("SM00")), "Пожар на объекте");
    EXPECT_NE(panel.wireLog().find(ToCp1251("+SM00=Пожар на объекте \r"), before.size()), std::string::npos);

    // Read all without a template leaves the SMS texts alone.
    const std::string beforeAll = panel.wireLog();
    ASSERT_EQ(RunCli(With(connection, {"--read-all", "--profile", profile})).exitCode, 0);
    // Only traffic after the read-all starts is searched, and no "+SM" command may appear in it.
    EXPECT_EQ(panel.wireLog().find("+SM", beforeAll.size()), std::string::npos);
}

}  // namespace
}  // namespace nvx::test
