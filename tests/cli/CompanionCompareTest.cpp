// nvx-cli comparing a panel with a profile, writing only the pages that differ and reading back
// what it wrote, against the emulator on a pseudo-terminal.
#include "CliProcess.h"

#include "tests/support/DevSimProcess.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace nvx::test {
namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The commands of the wire that set a value, in order.
std::vector<std::string> Writes(const std::string& wire)
{
    std::vector<std::string> writes;
    std::istringstream lines(wire);
    for (std::string line; std::getline(lines, line, '\r');)
        if (line.find('=') != std::string::npos && line != "+id=4321")
            writes.push_back(line);
    return writes;
}

class CliCompare : public ::testing::Test {
protected:
    explicit CliCompare(std::vector<std::string> faults = {})
        : panel(With({"--device", "panel", "--master-key", "4321"}, faults))
    {
    }

    void SetUp() override
    {
        const CliResult saved = RunCli(With(connection(), {"--read-all", "--profile", profile}));
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        savedProfile = ReadFile(profile);
    }

    std::vector<std::string> connection() const
    {
        return {"--port", panel.portPath(), "--master-key", "4321"};
    }

    CliResult Run(const std::vector<std::string>& action) const
    {
        return RunCli(With(connection(), With(action, {"--profile", profile})));
    }

    DevSimProcess panel;
    std::string profile = panel.directory() + "/объект.ini";
    std::string savedProfile;
};

TEST_F(CliCompare, NamesEveryFieldThatDiffersAndExitsSixLeavingTheProfileAsItIs)
{
    const CliResult same = Run({"--compare"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_NE(same.out.find("Отличий нет"), std::string::npos) << same.out;

    // One field of each kind, on several pages.
    for (const char* change : {"set o 0051", "set GN apn.example", "set n C6", "set z04 0431000"})
        panel.control(change);
    const CliResult differs = Run({"--compare"});
    EXPECT_EQ(differs.exitCode, 6) << differs.out << differs.err;
    const struct {
        const char* kind;
        const char* line;
    } expected[] = {
        {"number", "Страница «Общие настройки» (16): Номер объекта [etO]: в панели «0051», в файле «0050»"},
        {"text", "[etSIM1ADDR]: в панели «apn.example», в файле «internet»"},
        {"flag", "[CheckBox1]: в панели «да», в файле «нет»"},
        {"list", "Время блокировки клавиатуры [RzComboBox1]: в панели «6 мин», в файле «5 мин»"},
        {"slot",
         "Страница «Настройка радиодатчиков» (12): Радиодатчик 4: добавлен [btnAdd4]: в панели «Удалить», "
         "в файле «Добавить»"},
    };
    for (const auto& e : expected)
        EXPECT_NE(differs.out.find(e.line), std::string::npos) << e.kind << "\n" << differs.out;
    EXPECT_EQ(ReadFile(profile), savedProfile);

    const CliResult onePage = Run({"--compare", "--pages", "17"});
    EXPECT_EQ(onePage.exitCode, 6) << onePage.err;
    EXPECT_EQ(onePage.out.find("[etO]"), std::string::npos)
        << "only the pages named are read: " << onePage.out;
    EXPECT_NE(onePage.out.find("[etSIM1ADDR]"), std::string::npos) << onePage.out;
}

// What the panel measures or is doing is no setting: a loop in trouble, an armed partition and
// another signal level are no difference from the profile.
TEST_F(CliCompare, ReadingsAndStatesAreNoDifference)
{
    panel.control("set wz 1205000005000");
    panel.control("set p 10001001E0 00001001E1 20001001E2 00001001E3 00001001E4 00001001E5");
    panel.control("set AQ 1F,03");
    const CliResult result = Run({"--compare"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Отличий нет"), std::string::npos) << result.out;
}

TEST_F(CliCompare, AFieldThatCannotBeReadIsNamedUnreadNeverEqual)
{
    panel.control("set o 0051");
    panel.control("garble +o");
    const CliResult result = Run({"--compare", "--pages", "16"});
    EXPECT_EQ(result.exitCode, 5) << result.out << result.err;
    EXPECT_NE(result.out.find("не прочитано (ошибка обмена): Номер объекта"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("[etO]"), std::string::npos) << result.out;
}

TEST_F(CliCompare, AReadRunAgainOnANoisyLineIsJudgedByItsSecondPass)
{
    // The signal answer is unusable once; a garbled echo later shows the line noisy, so the pages
    // are read once more, every value confirmed, and that pass reads the signal cleanly.
    panel.control("garble +AQ 1");
    panel.control("garble-echo +e 1");
    const CliResult result = Run({"--compare", "--pages", "16", "--verbose"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Отличий нет"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("Ошибка при чтении общих настроек!"), std::string::npos) << "the first pass";
    EXPECT_NE(result.err.find("Помехи на линии: "), std::string::npos) << result.err;
}

TEST_F(CliCompare, WriteChangedSendsOnlyTheDifferingPageAndChecksItByReading)
{
    // What a compare itself sends: the wired loops read writes the loop parameters it read back.
    std::size_t from = panel.wireLog().size();
    ASSERT_EQ(Run({"--compare"}).exitCode, 0);
    const std::vector<std::string> compareWrites = Writes(panel.wireLog().substr(from));
    from = panel.wireLog().size();
    ASSERT_EQ(Run({"--write-page", "16", "--no-verify"}).exitCode, 0);
    const std::vector<std::string> generalWrites = Writes(panel.wireLog().substr(from));

    panel.control("set o 0051");
    from = panel.wireLog().size();
    const CliResult result = Run({"--write-changed"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(panel.state().at("o"), "0050");
    EXPECT_NE(result.out.find("Записано страниц: 1 — «Общие настройки» (16)"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("сэкономлено около"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Проверка записи чтением: страниц 1, отличий нет"), std::string::npos)
        << result.out;
    std::vector<std::string> expected = compareWrites;
    expected.insert(expected.end(), generalWrites.begin(), generalWrites.end());
    EXPECT_EQ(Writes(panel.wireLog().substr(from)), expected);
    EXPECT_EQ(ReadFile(profile), savedProfile);

    from = panel.wireLog().size();
    const CliResult nothing = Run({"--write-changed"});
    EXPECT_EQ(nothing.exitCode, 0) << nothing.err;
    EXPECT_NE(nothing.out.find("записывать нечего"), std::string::npos) << nothing.out;
    EXPECT_EQ(Writes(panel.wireLog().substr(from)), compareWrites);
}

// The radio channel changes only by a reset of the radio system: a write of its page cannot mend
// it, so none is sent and the panel is said to differ still.
TEST_F(CliCompare, WriteChangedLeavesWhatAPageWriteCannotMend)
{
    std::size_t from = panel.wireLog().size();
    ASSERT_EQ(Run({"--compare"}).exitCode, 0);
    const std::vector<std::string> compareWrites = Writes(panel.wireLog().substr(from));

    panel.control("set Rc 05");
    from = panel.wireLog().size();
    const CliResult result = Run({"--write-changed"});
    EXPECT_EQ(result.exitCode, 6) << result.out << result.err;
    EXPECT_NE(result.out.find("Номер канала радиопередачи [rlbRC]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Записывать нечего"), std::string::npos) << result.out;
    EXPECT_EQ(Writes(panel.wireLog().substr(from)), compareWrites);
}

class CliVerify : public CliCompare {
protected:
    CliVerify() : CliCompare({"--store-differently", "+o="}) {}
};

TEST_F(CliVerify, AValueThePanelStoresDifferentlyFailsTheWriteUnlessVerifyIsOff)
{
    const CliResult checked = Run({"--write-page", "16"});
    EXPECT_EQ(checked.exitCode, 5) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("Номер объекта [etO]: в панели «0051», записано «0050»"), std::string::npos)
        << checked.out;
    EXPECT_NE(checked.err.find("панель хранит не то, что записано"), std::string::npos) << checked.err;

    const CliResult unchecked = Run({"--write-page", "16", "--no-verify"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
}

} // namespace
} // namespace nvx::test
