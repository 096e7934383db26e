/*
 * Builds each sensor soak run from its index and judges it. The index picks either a silence on
 * one command of the flow or a seeded mix of action, garbage rate, starting pet immunity and line
 * drop. The judge compares the companion's exit code and printed state with the parameters the
 * emulated sensor holds afterwards.
 */
#include "SensorSoakRuns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <random>
#include <sstream>

namespace nvx::test {

namespace {

enum class Action { Status, On, Off };

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A parameter the state lacks reads as empty, so it never matches; values are upper-cased so
// lower-case hex still compares equal.
std::string Held(const std::map<std::string, std::string>& held, const char* name)
{
    const auto it = held.find(name);
    return it == held.end() ? std::string() : Upper(it->second);
}

// Pet immunity counts as on only when all four parameters hold exactly these values; any other
// combination counts as off.
bool HoldsPetImmunity(const std::map<std::string, std::string>& held)
{
    return Held(held, "A") == "11" && Held(held, "V") == "14" && Held(held, "C") == "061E" && Held(held, "P") == "03";
}

// The state the companion printed, if it printed one.
std::optional<bool> StatedState(const std::string& out)
{
    std::istringstream lines(out);
    std::string line;
    std::optional<bool> stated;
    // Lines without the sensor prefix are skipped, and the last matching line wins.
    while (std::getline(lines, line)) {
        if (line.rfind("Датчик NVX", 0) != 0)
            continue;
        if (line.find("защита от животных включена") != std::string::npos)
            stated = true;
        else if (line.find("защита от животных выключена") != std::string::npos)
            stated = false;
    }
    return stated;
}

SoakVerdict Judge(Action action, const CliResult& result, const std::map<std::string, std::string>& held)
{
    SoakVerdict verdict;
    const bool holds = HoldsPetImmunity(held);
    const std::optional<bool> stated = StatedState(result.out);
    verdict.failureReported = result.exitCode != 0;
    // A state is false only when one was printed; printing nothing is never a false state.
    verdict.falseState = stated && *stated != holds;
    // A non-zero exit is never a false success, whatever the device holds; it only counts as a
    // reported failure.
    if (result.exitCode == 0) {
        // For On and Off, exit 0 is false when the device ends in the other state, e.g. On with
        // exit 0 while any of the four values differs.
        if (action == Action::Status)
            verdict.falseSuccess = !stated;  // success must come with what was read
        else
            verdict.falseSuccess = holds != (action == Action::On);
    }
    if (verdict.falseState || verdict.falseSuccess)
        verdict.detail = "exit " + std::to_string(result.exitCode) + ", printed \"" + result.out +
                         "\", the sensor holds " + Held(held, "A") + Held(held, "V") + Held(held, "C") +
                         Held(held, "P");
    return verdict;
}

std::vector<std::string> CompanionArguments(Action action)
{
    switch (action) {
    case Action::Status:
        return {"--status"};
    case Action::On:
        return {"--pet-immunity", "on"};
    default:
        return {"--pet-immunity", "off"};
    }
}

}  // namespace

SoakRun SensorSoakRun(int index)
{
    static constexpr std::array<const char*, kSensorSilences> kCommands{"+v",   "+pAVCP", "+pA=",
                                                                        "+pV=", "+pC=",   "+pP="};
    SoakRun run;
    run.emulator = {"--device", "sensor"};
    Action action = Action::On;
    // Silent runs keep the action On and add no garbage, so only the unanswered command is
    // exercised.
    if (index < kSensorSilences) {
        run.label = std::string("silence at ") + kCommands[static_cast<std::size_t>(index)];
        run.emulator.insert(run.emulator.end(), {"--no-answer", kCommands[static_cast<std::size_t>(index)]});
    } else {
        // Seeded by the index, so run N always gets the same action, rate, pet immunity and drop,
        // and a false run can be repeated from its index.
        std::mt19937 random(static_cast<std::uint32_t>(index));
        // The remainder follows the enum's order: 0 Status, 1 On, 2 Off.
        action = static_cast<Action>(random() % 3);
        const int percent = 1 + static_cast<int>(random() % 5);
        run.label = "garbage " + std::to_string(percent) + " %";
        // The rate is written as a fraction: percent 3 becomes "0.03", which holds because percent
        // is always one digit.
        run.emulator.insert(run.emulator.end(), {"--seed", std::to_string(index), "--corrupt-rate",
                                                 "0.0" + std::to_string(percent)});
        if (random() % 2)
            run.emulator.push_back("--pet-immune");
        // A third of the runs lose the line after one of the commands of the flow.
        if (random() % 3 == 0) {
            const std::string after = std::to_string(1 + random() % 7);
            run.label += ", drop after " + after;
            run.emulator.insert(run.emulator.end(), {"--drop-after", after});
        }
    }
    run.companion = CompanionArguments(action);
    run.judge = [action](const CliResult& result, const std::map<std::string, std::string>& held) {
        return Judge(action, result, held);
    };
    return run;
}

}  // namespace nvx::test
