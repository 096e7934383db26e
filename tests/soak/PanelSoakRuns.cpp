/*
 * Builds the kinds of run for the panel fault soak and turns a run index into one run: emulator
 * arguments, companion arguments and a judge. The constructor first reads a panel set up unlike
 * the factory into a profile that the write kinds send. Each kind is then run twice on a clean
 * line to record its clean result and the entries that change between clean runs. The first
 * Silences() indexes each leave one command of one kind unanswered, and later indexes add seeded
 * garbage and sometimes a dropped line. A run that exits 0 is a false success when its result,
 * with the changing entries reduced to their shape, differs from the clean result.
 */
#include "PanelSoakRuns.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "DevSimProcess.h"

namespace nvx::test {

namespace {

// The history kind's emulator gets the extra --history arguments so that there is a history to
// save.
const std::vector<std::string> kPanel{"--device", "panel"};
const std::vector<std::string> kPanelWithHistory{"--device", "panel", "--history", "40"};

// The keys of a profile or the lines of a history file, so two results compare entry by entry.
std::map<std::string, std::string> FileEntries(const std::string& path)
{
    // A path ending in .ini is parsed as a profile, keyed by the section header plus the key name
    // with any trailing CR dropped. Any other file is keyed by line number, with each line kept as
    // read. A file that cannot be opened gives no entries, which differs from any clean result
    // that has entries.
    std::ifstream in(path, std::ios::binary);
    std::map<std::string, std::string> entries;
    if (!in)
        return entries;
    const bool profile = path.size() > 4 && path.compare(path.size() - 4, 4, ".ini") == 0;
    std::string line;
    std::string section;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!profile) {
            // History lines keep any CR, so a changed line end shows as a difference.
            entries["line " + std::to_string(number)] = line;
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = line;
            continue;
        }
        // The connection that was made differs from run to run: it is not what was read.
        if (section == "[Connect]" || section == "[Debug]")
            continue;
        const auto equals = line.find('=');
        // Lines with no equals sign, such as comments and blank lines, are not compared; a key
        // repeated within a section keeps its last value.
        if (equals != std::string::npos)
            entries[section + " " + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

std::string Substituted(const std::string& word, const std::string& output)
{
    // Only a word that is exactly %OUT is replaced by the output path; every other word passes
    // through unchanged.
    return word == "%OUT" ? output : word;
}

std::vector<std::string> Substituted(std::vector<std::string> words, const std::string& output)
{
    for (std::string& word : words)
        word = Substituted(word, output);
    return words;
}

std::string OutputFile(const std::string& folder, const std::string& kind, const std::string& tag)
{
    // Kinds whose name starts with history write a .txt file and the rest a .ini file, and that
    // extension is what makes FileEntries parse a file as a profile.
    const bool history = kind.rfind("history", 0) == 0;
    return folder + "/" + tag + (history ? ".txt" : ".ini");
}

// Entries that change between two clean runs (the panel clock) keep only their shape: every digit is
// "9", so a garbled separator still shows while the time itself may differ.
std::map<std::string, std::string> ShapeOfKeys(std::map<std::string, std::string> entries,
                                               const std::vector<std::string>& keys)
{
    // A key the entries lack is skipped. For example, 12:34:56 becomes 99:99:99, so two different
    // times compare equal, while 12;34:56 becomes 99;99:99 and does not.
    for (const std::string& key : keys) {
        const auto it = entries.find(key);
        if (it == entries.end())
            continue;
        for (char& c : it->second)
            if (c >= '0' && c <= '9')
                c = '9';
    }
    return entries;
}

// The first entries in which two results differ, for the report.
std::string Difference(const std::map<std::string, std::string>& got, const std::map<std::string, std::string>& clean)
{
    std::string text;
    int shown = 0;
    auto note = [&](const std::string& key, const std::string& a, const std::string& b) {
        // Only the first four differences are written, each ending with a semicolon; later ones
        // are counted and left out.
        if (shown++ < 4)
            text += key + ": \"" + a + "\" instead of \"" + b + "\"; ";
    };
    // Clean entries that are missing from the result or changed in it come first, in key order,
    // then the entries that only the result has.
    for (const auto& [key, value] : clean) {
        const auto it = got.find(key);
        if (it == got.end())
            note(key, "(missing)", value);
        else if (it->second != value)
            note(key, it->second, value);
    }
    for (const auto& [key, value] : got)
        if (!clean.count(key))
            note(key, value, "(none)");
    return text;
}

}  // namespace

PanelSoakRuns::PanelSoakRuns(std::string folder) : folder_(std::move(folder))
{
    // A panel set up unlike the factory, read whole: what the write runs send.
    {
        // The emulator lives in its own scope so that it ends once the profile has been read.
        DevSimProcess sim({"--device", "panel", "--set", "o=0123", "--set", "C=1", "--set", "dw=1", "--set", "db=0",
                           "--set", "GN=soak.apn"});
        writeProfile_ = folder_ + "/write-profile.ini";
        const CliResult result = CliProcess({"--port", sim.portPath(), "--read-all", "--profile", writeProfile_}).wait();
        // No write run could be judged without this profile, so a failed read stops construction.
        if (result.exitCode != 0)
            throw std::runtime_error("the profile to write could not be read: " + result.err);
    }
    // Read kinds write to %OUT and are judged by that file. Write kinds send the prepared profile
    // and are judged by the emulator's store. The last argument is the command the emulator leaves
    // unanswered in the kind's silence run.
    auto reading = [](const std::string& page, const std::string& silent) {
        return Kind{"read page " + page, kPanel, {"--read-page", page, "--profile", "%OUT"}, false, {}, {}, silent};
    };
    auto writing = [this](const std::string& page, const std::string& silent) {
        return Kind{"write page " + page, kPanel, {"--write-page", page, "--profile", writeProfile_}, true, {}, {},
                    silent};
    };
    kinds_ = {
        reading("16", "+o"),
        reading("13", "+p"),
        reading("12", "+z01"),
        reading("8", "+b01"),
        reading("1", "+wz"),
        reading("10", "+h0"),
        reading("17", "+GG0"),
        writing("16", "+o="),
        writing("13", "+p0="),
        writing("12", "+z01="),
        writing("8", "+b01="),
        Kind{"read all", kPanel, {"--read-all", "--profile", "%OUT"}, false, {}, {}, "+GN"},
        Kind{"write all", kPanel, {"--write-all", "--profile", writeProfile_}, true, {}, {}, "+GT="},
        // The compare that chooses the pages is judged by the store: a difference it missed stays there.
        Kind{"write changed", kPanel, {"--write-changed", "--profile", writeProfile_}, true, {}, {}, "+o="},
        Kind{"history", kPanelWithHistory, {"--save-history", "%OUT"}, false, {}, {}, "+fer0005"},
    };
    // Prepare runs each kind twice on a clean line with a pause between, so construction takes
    // more than a second per kind and throws if any kind fails.
    for (Kind& kind : kinds_)
        Prepare(kind);
}

std::map<std::string, std::string> PanelSoakRuns::CleanResult(const Kind& kind, int attempt)
{
    // The tag holds the kind's index in kinds_ and the attempt number, so no two clean runs share
    // an output file.
    const std::string output = OutputFile(folder_, kind.name, "clean-" + std::to_string(&kind - kinds_.data()) + "-" +
                                                                  std::to_string(attempt));
    DevSimProcess sim(kind.emulator);
    std::vector<std::string> arguments{"--port", sim.portPath()};
    for (const std::string& word : Substituted(kind.companion, output))
        arguments.push_back(word);
    const CliResult result = CliProcess(arguments).wait();
    if (result.exitCode != 0)
        throw std::runtime_error(kind.name + " fails on a clean line: " + result.err);
    // Write kinds return the emulator's state; read kinds return the parsed output file.
    return kind.comparesStore ? sim.state() : FileEntries(output);
}

void PanelSoakRuns::Prepare(Kind& kind)
{
    const auto first = CleanResult(kind, 1);
    // A second apart, so the panel clock shows as what changes between runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto second = CleanResult(kind, 2);
    // Only the first result's keys are checked: a key missing or different in the second result is
    // marked volatile, while keys found only in the second are ignored.
    for (const auto& [key, value] : first) {
        const auto it = second.find(key);
        if (it == second.end() || it->second != value)
            kind.volatileKeys.push_back(key);
    }
    // The clean result is the first run reduced by ShapeOfKeys, the same reduction the judge
    // applies to every run.
    kind.clean = ShapeOfKeys(first, kind.volatileKeys);
}

int PanelSoakRuns::Silences() const
{
    // There is one silence run per kind, so this is the number of kinds.
    return static_cast<int>(kinds_.size());
}

SoakRun PanelSoakRuns::Run(int index) const
{
    // Indexes cycle through the kinds: with the 15 kinds built here, index 17 runs kind 2.
    const Kind& kind = kinds_[static_cast<std::size_t>(index) % kinds_.size()];
    SoakRun run;
    run.emulator = kind.emulator;
    if (index < Silences()) {
        run.label = kind.name + ", silence at " + kind.silentCommand;
        run.emulator.insert(run.emulator.end(), {"--no-answer", kind.silentCommand});
    } else {
        // Seeded with the index, so the same index always gives the same garbage rate and drop
        // choice, and the seed passed on repeats the run.
        std::mt19937 random(static_cast<std::uint32_t>(index));
        // The percent lies from 1 to 5 and is passed as a rate string: 3 gives 0.03.
        const int percent = 1 + static_cast<int>(random() % 5);
        run.label = kind.name + ", garbage " + std::to_string(percent) + " %";
        run.emulator.insert(run.emulator.end(),
                            {"--seed", std::to_string(index), "--corrupt-rate", "0.0" + std::to_string(percent)});
        // About one run in four also gets --drop-after with a count from 2 to 31.
        if (random() % 4 == 0) {
            const std::string after = std::to_string(2 + random() % 30);
            run.label += ", drop after " + after;
            run.emulator.insert(run.emulator.end(), {"--drop-after", after});
        }
    }
    const std::string output = OutputFile(folder_, kind.name, "run-" + std::to_string(index));
    run.companion = Substituted(kind.companion, output);
    // The judge holds a reference to the kind, so the PanelSoakRuns object must outlive the run. A
    // non-zero exit counts only as a reported failure, and the output file is removed after every
    // judgement.
    run.judge = [&kind, output](const CliResult& result, const std::map<std::string, std::string>& held) {
        SoakVerdict verdict;
        verdict.failureReported = result.exitCode != 0;
        if (result.exitCode == 0) {
            const auto got = ShapeOfKeys(kind.comparesStore ? held : FileEntries(output), kind.volatileKeys);
            if (got != kind.clean) {
                verdict.falseSuccess = true;
                verdict.detail = "exit 0, but " + Difference(got, kind.clean);
            }
        }
        std::remove(output.c_str());
        return verdict;
    };
    return run;
}

}  // namespace nvx::test
