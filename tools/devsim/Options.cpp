/*
 * Turns the command-line words into one Options value and supplies the usage text. ParseOptions
 * walks the words left to right, looks each one up first among flags and then among options that
 * take the next word as their value, and runs its handler, which writes through a captured
 * reference into the options being built. A bad value or an unknown word throws invalid_argument
 * with a message for the user, and --help or -h returns nullopt. Singular options keep their last
 * value while repeatable ones append; the version default is filled in only after all words are
 * read.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace devsim {

namespace {

// The whole text must be a decimal count of at least minimum: "10ms", "-1" and an empty text are
// refused, and "0" is refused when the minimum is 1.
std::uint64_t ParseCount(const std::string& option, const std::string& text, std::uint64_t minimum = 0)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(minimum) +
                                    ", not \"" + text + "\"");
    return value;
}

Milliseconds ParseMilliseconds(const std::string& option, const std::string& text, std::uint64_t minimum = 0)
{
    return Milliseconds(static_cast<Milliseconds::rep>(ParseCount(option, text, minimum)));
}

// CMD applies to every line starting with CMD, CMD:TIMES only to the next TIMES of them.
std::pair<std::string, std::optional<std::uint64_t>> ParseTimes(const std::string& option, const std::string& value)
{
    // The last colon splits, so a prefix may contain colons: "+a:b:3" gives the prefix "+a:b" and
    // the count 3, while "+a:b" alone fails because "b" is no count.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos)
        return {value, std::nullopt};
    return {value.substr(0, colon), ParseCount(option, value.substr(colon + 1), 1)};
}

double ParseRate(const std::string& option, const std::string& text)
{
    std::size_t used = 0;
    // Starting at -1 makes a text that stod rejects, an empty one included, fail the range check.
    double value = -1.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Every character must be used and the value must lie in 0 to 1: "0.5x" and "1.5" are refused,
    // and "nan" fails because no comparison with NaN is true.
    if (used != text.size() || !(value >= 0.0 && value <= 1.0))
        throw std::invalid_argument(option + " needs a number from 0 to 1, not \"" + text + "\"");
    return value;
}

bool IsDigits(const std::string& text, std::size_t count)
{
    // The cast to unsigned char keeps isdigit defined for bytes above 127.
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

PanelHistoryConfig& History(Options& options)
{
    // The history is created by the first history option of any kind, so --history-text alone
    // turns on a history.
    if (!options.panel.history)
        options.panel.history.emplace();
    return *options.panel.history;
}

std::uint16_t ParseRecord(const std::string& option, const std::string& text)
{
    const auto number = ParseRecordNumber(text);
    if (!number)
        throw std::invalid_argument(option + " needs a record number from 0 to 65535, not \"" + text + "\"");
    return *number;
}

std::pair<std::string, std::string> ParseAssignment(const std::string& option, const std::string& text)
{
    const auto equals = text.find('=');
    // The name must not be empty and the value may be: "x=" gives "x" with an empty value, and
    // "a=b=c" gives "a" and "b=c".
    if (equals == 0 || equals == std::string::npos)
        throw std::invalid_argument(option + " needs NAME=VALUE, not \"" + text + "\"");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    using WithValue = std::function<void(const std::string& option, const std::string& value)>;
    // Options that take a value, by name; each handler gets the option's name for its error
    // message.
    const std::map<std::string, WithValue> withValue = {
        {"--device",
         [&](const auto& option, const auto& value) {
             if (value == "sensor")
                 options.device = Options::DeviceKind::Sensor;
             else if (value == "panel")
                 options.device = Options::DeviceKind::Panel;
             else
                 throw std::invalid_argument(option + " is sensor or panel, not \"" + value + "\"");
         }},
        {"--version", [&](const auto&, const auto& value) { options.version = value; }},
        {"--master-key",
         [&](const auto& option, const auto& value) {
             if (!IsDigits(value, 4))
                 throw std::invalid_argument(option + " needs four decimal digits, not \"" + value + "\"");
             options.panel.masterKey = value;
         }},
        {"--ign-seconds",
         [&](const auto& option, const auto& value) {
             // Whole seconds only.
             options.panel.ignoreFor = std::chrono::seconds(ParseCount(option, value));
         }},
        {"--firmware-version",
         [&](const auto&, const auto& value) { options.panel.firmware.newVersion = value; }},
        {"--reprogram-ms",
         [&](const auto& option, const auto& value) {
             options.panel.firmware.reprogramFor = ParseMilliseconds(option, value);
         }},
        {"--firmware-wrong-number",
         [&](const auto& option, const auto& value) {
             if (!IsHexOfWidth(value, 4))
                 throw std::invalid_argument(option + " needs four hexadecimal digits, not \"" + value + "\"");
             options.panel.firmware.wrongNumberFor = static_cast<std::uint16_t>(std::stoul(value, nullptr, 16));
         }},
        {"--mode", [&](const auto&, const auto& value) { options.panel.overrides["l"] = value; }},
        {"--vp", [&](const auto&, const auto& value) { options.panel.overrides["vp"] = value; }},
        {"--dk", [&](const auto&, const auto& value) { options.panel.overrides["dk"] = value; }},
        {"--c1", [&](const auto&, const auto& value) { options.panel.overrides["c1"] = value; }},
        {"--set", [&](const auto& option,
                      const auto& value) { options.presets.push_back(ParseAssignment(option, value)); }},
        {"--history",
         [&](const auto& option, const auto& value) {
             const std::uint64_t records = ParseCount(option, value);
             // The check is made on the 64-bit count before it is narrowed to 32 bits.
             if (records > PanelHistoryConfig::kMaxRecords)
                 throw std::invalid_argument(option + " holds at most 65536 records, not " + value);
             History(options).records = static_cast<std::uint32_t>(records);
         }},
        {"--history-fail",
         [&](const auto& option, const auto& value) {
             // N fails every read, N:TIMES only the next TIMES reads.
             const auto colon = value.find(':');
             // Unlike ParseTimes, the first colon splits here, and with no colon the whole text is
             // the record number.
             const std::uint16_t number = ParseRecord(option, value.substr(0, colon));
             // A later option for the same record replaces the earlier one. Example: "12:3" makes
             // record 12 fail its next 3 reads, and "12" makes it fail every read.
             History(options).failing[number] =
                 colon == std::string::npos ? PanelHistoryConfig::kAlways
                                            : static_cast<int>(ParseCount(option, value.substr(colon + 1), 1));
         }},
        {"--history-bad-sum",
         [&](const auto& option, const auto& value) {
             History(options).badChecksums.insert(ParseRecord(option, value));
         }},
        {"--history-uncheckable",
         [&](const auto& option, const auto& value) {
             History(options).uncheckable.insert(ParseRecord(option, value));
         }},
        {"--history-text",
         [&](const auto& option, const auto& value) {
             const auto colon = value.find(':');
             if (colon == std::string::npos)
                 throw std::invalid_argument(option + " needs N:TEXT, not \"" + value + "\"");
             // The text after the first colon may contain colons of its own, and it is unescaped
             // before it is stored.
             History(options).texts[ParseRecord(option, value.substr(0, colon))] =
                 UnescapedText(value.substr(colon + 1));
         }},
        {"--history-position",
         [&](const auto&, const auto& value) { History(options).positionText = UnescapedText(value); }},
        {"--learn-delay-ms",
         [&](const auto& option, const auto& value) {
             options.panel.radio.learnDelay = ParseMilliseconds(option, value);
         }},
        {"--learn-result",
         [&](const auto& option, const auto& value) {
             if (!ParseLearnOutcome(value, options.panel.radio))
                 throw std::invalid_argument(option + " is found, absent, silent or known:NN, not \"" + value + "\"");
         }},
        {"--learn-type",
         [&](const auto& option, const auto& value) {
             if (!IsHexOfWidth(value, 1))
                 throw std::invalid_argument(option + " needs one hexadecimal digit, not \"" + value + "\"");
             // The digit is stored in upper case, so "a" becomes 'A'.
             options.panel.radio.sensorType = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
         }},
        {"--creg", [&](const auto&, const auto& value) { options.modemConfig.registration = value; }},
        {"--gmr", [&](const auto&, const auto& value) { options.modemConfig.revision = value; }},
        {"--dial-ms",
         [&](const auto& option, const auto& value) {
             options.modemConfig.dialTime = ParseMilliseconds(option, value);
         }},
        {"--cpin-ms",
         [&](const auto& option, const auto& value) {
             options.modemConfig.simReadyTime = ParseMilliseconds(option, value);
         }},
        {"--escape-guard-ms",
         [&](const auto& option, const auto& value) {
             // The escape guard must be at least 1 ms.
             options.modemConfig.escapeGuard = ParseMilliseconds(option, value, 1);
         }},
        {"--reply-delay-ms",
         [&](const auto& option, const auto& value) {
             options.replyDelay = ParseMilliseconds(option, value);
         }},
        {"--no-answer", [&](const auto&, const auto& value) { options.noAnswer.push_back(value); }},
        {"--reject", [&](const auto&, const auto& value) { options.reject.push_back(value); }},
        {"--garble", [&](const auto&, const auto& value) { options.garble.push_back(value); }},
        {"--store-differently",
         [&](const auto&, const auto& value) { options.storeDifferently.push_back(value); }},
        {"--garble-echo",
         [&](const auto& option, const auto& value) {
             options.garbleEcho.push_back(ParseTimes(option, value));
         }},
        {"--misread", [&](const auto& option,
                          const auto& value) { options.misread.push_back(ParseTimes(option, value)); }},
        {"--corrupt-rate",
         [&](const auto& option, const auto& value) { options.corruptionRate = ParseRate(option, value); }},
        {"--seed",
         [&](const auto& option, const auto& value) {
             // Only the low 32 bits of a larger count are kept.
             options.seed = static_cast<std::uint32_t>(ParseCount(option, value));
         }},
        {"--drop-after",
         [&](const auto& option, const auto& value) { options.dropAfter = ParseCount(option, value, 1); }},
        {"--events-every-ms",
         [&](const auto& option, const auto& value) {
             // A period of at least 1 ms keeps the event timer from coming due again at the same
             // moment.
             options.eventsEvery = ParseMilliseconds(option, value, 1);
         }},
        {"--event-form",
         [&](const auto& option, const auto& value) {
             if (value == "record")
                 options.eventForm = EventForm::Record;
             else if (value == "device")
                 options.eventForm = EventForm::Device;
             else
                 throw std::invalid_argument(option + " is record or device, not \"" + value + "\"");
         }},
        {"--control", [&](const auto&, const auto& value) { options.controlPath = value; }},
        {"--wire-log", [&](const auto&, const auto& value) { options.wireLogPath = value; }},
        {"--trace", [&](const auto&, const auto& value) { options.tracePath = value; }},
        {"--state-file", [&](const auto&, const auto& value) { options.stateFilePath = value; }},
        {"--link", [&](const auto&, const auto& value) { options.linkPath = value; }},
    };
    // Options without a value; each one only switches something on or picks a dial outcome, and
    // the last dial flag given wins.
    const std::map<std::string, std::function<void()>> flags = {
        {"--pet-immune", [&] { options.petImmune = true; }},
        {"--commit-silent", [&] { options.panel.firmware.commitSilent = true; }},
        {"--modem", [&] { options.modem = true; }},
        {"--no-dial-answer", [&] { options.modemConfig.dialOutcome = ModemConfig::DialOutcome::NoAnswer; }},
        {"--busy", [&] { options.modemConfig.dialOutcome = ModemConfig::DialOutcome::Busy; }},
        {"--paced", [&] { options.paced = true; }},
        {"--events-anywhere", [&] { options.eventsAnywhere = true; }},
    };

    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Help is honoured wherever it appears, but only after every word before it has parsed
        // without an error.
        if (argument == "--help" || argument == "-h")
            return std::nullopt;
        // Flags are looked up first, and neither table holds a name of the other.
        if (const auto flag = flags.find(argument); flag != flags.end()) {
            flag->second();
            continue;
        }
        const auto option = withValue.find(argument);
        if (option == withValue.end())
            throw std::invalid_argument("unknown option \"" + argument + "\"");
        if (index + 1 == arguments.size())
            throw std::invalid_argument(argument + " needs a value");
        // The next word is taken as the value whatever it looks like, so "--reject --x" rejects
        // lines starting with "--x".
        option->second(argument, arguments[++index]);
    }
    if (!options.version)
        options.version = options.device == Options::DeviceKind::Panel ? "14.10.45" : "14.3.40";
    return options;
}

const char* Usage()
{
    // The defaults in parentheses describe the values used when an option is not given.
    return R"(usage: devsim [options]
Plays one device behind a pseudo-terminal; prints "PORT <slave path>" first, then serves until killed.

Device
  --device sensor|panel     device to play (sensor)
  --version TEXT            answer to +v (sensor 14.3.40, panel 14.10.45)
  --pet-immune              sensor starts with pet immunity on
  --master-key NNNN         panel master key (1234)
  --ign-seconds N           panel ignores key attempts this long after 3 wrong ones (60)
  --mode N                  panel answer to +l (0)
  --vp TEXT                 panel answer to +vp (000000)
  --dk N                    panel answer to +dk (0)
  --c1 HEX                  panel answer to +c1 (0A0)
  --set NAME=VALUE          preset a panel store value or a sensor parameter (repeatable)
  --history N               panel event history of N records, 0 to 65536 (none without it)
  --history-fail N[:TIMES]  history record N answers the failed-read marker (always, or TIMES reads)
  --history-bad-sum N       history record N has a wrong check digit (repeatable)
  --history-uncheckable N   history record N has a message whose check digit cannot be computed
  --history-text N:TEXT     history record N answers TEXT in its place (\r, \n, \\ escapes; repeatable)
  --history-position TEXT   +FP answers TEXT in place of the position (may be empty)
  --learn-delay-ms MS       time from a learn command +L to the panel's verdict (300)
  --learn-result WHAT       the verdict: found, absent (VER, then OK), known:NN (NNRESETADD), silent (found)
  --learn-type T            type digit of a sensor that is found (4)
  --firmware-version TEXT   panel answer to +v once a commit is taken and reprogrammed (14.10.46)
  --reprogram-ms MS         how long the panel is deaf after a taken commit (45300)
  --firmware-wrong-number NNNN  the +W block with this number is answered with the next number
  --commit-silent           a good +EE is taken without any answer after the echo

GSM modem in front
  --modem                   put a modem in front of the device
  --creg TEXT               status in the +CREG: answer (0,1)
  --gmr TEXT                answer to AT+GMR (SIM900 R11.0)
  --dial-ms MS              time from the dial to its answer (300)
  --no-dial-answer          the dial is never answered
  --busy                    the dial is answered BUSY
  --cpin-ms MS              time from port opening to +CPIN: READY (700)
  --escape-guard-ms MS      silence required around +++ (300)

Line
  --paced                   send at the real line rate (19200 bit/s, 11 bits a character)
  --reply-delay-ms MS       delay before each answer (2)

Faults
  --no-answer CMD           no reaction at all to lines starting with CMD (repeatable)
  --reject CMD              answer ERR (modem: ERROR) to lines starting with CMD (repeatable)
  --garble CMD              the values answered to lines starting with CMD have a character turned into k
  --garble-echo CMD[:TIMES] change one byte of the echo of lines starting with CMD (always, or TIMES lines)
  --misread CMD[:TIMES]     the last digit of values answered to CMD becomes another digit (always, or TIMES)
  --store-differently CMD   writes to lines starting with CMD are stored with their last digit changed
  --corrupt-rate R          replace each byte the device sends with probability R (0..1)
  --seed N                  seed of the random choices (1)
  --drop-after N            drop the line after N answered commands
  --events-every-ms MS      send an unsolicited event every MS
  --events-anywhere         events may cut into an answer
  --event-form record|device  39-character history record or 7-character sensor report (record)

Reporting and control
  --control PATH            FIFO for run-time commands
  --wire-log PATH           append every byte received from the program
  --trace PATH              human-readable log of both directions
  --state-file PATH         what the device holds, rewritten after every change
  --link PATH               symlink to the slave, removed on exit
)";
}

} // namespace devsim
