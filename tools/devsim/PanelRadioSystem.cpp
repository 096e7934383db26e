/*
 * Emulates the panel's radio system commands on the shared settings store. handle() routes each
 * command by name to a characteristic write, a frequency pair, a keypad slot or a sensor-map read.
 * For anything else it returns nothing, so other handlers can answer. Reads such as Freq? and the
 * sensor maps return whatever the store holds, so AddDefaults() fills it first. control() sets two
 * flags that signalWords() applies on each map read, and a keypad learn verdict arrives through
 * the reply's delayed lines.
 */
#include "PanelRadioSystem.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace devsim {

namespace {

constexpr std::size_t kShortWords = 9;

// The characteristics and their write widths in hexadecimal digits.
const std::map<std::string, std::size_t>& WriteWidths()
{
    // Only writes are checked against these widths; a characteristic read has no value and falls
    // through to the store. Rn is not listed, so its four-character writes are checked on their
    // own in handle().
    static const std::map<std::string, std::size_t> widths = {
        {"Ri", 1}, {"Rt", 4}, {"Rk", 8}, {"Rc", 2}, {"Rp", 1},
        {"Ra", 2}, {"q", 1},  {"du", 6}, {"i", 1},  {"m", 2},
    };
    return widths;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Sixteen words from sensor `first` on: each is the sensor number in two hex digits, followed by
// valueOf's result. Sensor 17 at 60 dB gives 1160.
std::string SensorWords(int first, int (*valueOf)(int sensor), const char* format)
{
    std::vector<std::string> words;
    for (int sensor = first; sensor < first + 16; ++sensor) {
        char word[16];
        std::snprintf(word, sizeof word, format, sensor, valueOf(sensor));
        words.push_back(word);
    }
    return Joined(words);
}

bool IsSwitch(const std::string& argument)
{
    return argument == "on" || argument == "off";
}

} // namespace

// Keypads, Freq and the sensor maps are assigned and so reset on every call. insert() leaves any
// characteristic or smoke value already in the store untouched.
void PanelRadioSystem::AddDefaults(std::map<std::string, std::string>& store)
{
    for (int slot = 0; slot < kKeypadSlots; ++slot)
        store["L" + std::to_string(slot)] = "6";
    // Characteristics: indication on, self-test 4 min, alarm period 1 min, channel 3; the failed
    // self-test alarm every 4 hours; the battery report at 00:00 every day.
    store.insert({{"Ri", "1"},
                  {"Rt", "01E0"},
                  {"Rn", "0078"},
                  {"Rk", "12345678"},
                  {"Rc", "03"},
                  {"Rp", "8"},
                  {"Ra", "00"},
                  {"q", "1"},
                  {"du", "000001"}});
    store["Freq"] = "018CB4A4,018CB4A4";
    // The sensor map: every sensor quiet, received at 45 dB (sensors 17..32 at 60 dB), batteries good.
    store["sz1"] = SensorWords(
        1, [](int) { return 0; }, "%02X%02X");
    store["sz2"] = SensorWords(
        17, [](int) { return 0; }, "%02X%02X");
    store["sz3"] = SensorWords(
        1, [](int) { return 45; }, "%02X%02d");
    store["sz4"] = SensorWords(
        17, [](int) { return 60; }, "%02X%02d");
    store["dr"] = std::string(32, '0');
    // Smoke detector: LED on, buzzer off, pause 5 s, threshold 07, calibration 00.
    store.insert({{"i", "1"}, {"m", "0A"}, {"k", "00"}});
}

bool PanelRadioSystem::control(const std::string& verb, const std::string& argument)
{
    if ((verb != "signal-varies" && verb != "signal-short") || !IsSwitch(argument))
        return false;
    (verb == "signal-varies" ? signalVaries_ : signalShort_) = argument == "on";
    return true;
}

std::optional<Reply> PanelRadioSystem::handle(const Command& command,
                                              std::map<std::string, std::string>& store,
                                              const PanelRadioConfig& radio)
{
    const std::string& name = command.name;
    if (name.size() == 2 && name[0] == 'L' && name[1] >= '0' && name[1] < '0' + kKeypadSlots && command.value)
        return keypad(name[1] - '0', *command.value, store, radio);
    if (name == "Rn" && command.value && command.value->size() != 4)
        return std::nullopt; // the enrolment's alarm period, answered with the sensor slots
    if (const auto width = WriteWidths().find(name); command.value && width != WriteWidths().end()) {
        // The value is stored exactly as sent, letter case included.
        if (!IsHexOfWidth(*command.value, width->second))
            return Reply::err();
        store[name] = *command.value;
        return Reply::ok();
    }
    if (name == "Rn" && command.value) {
        if (!IsHexOfWidth(*command.value, 4))
            return Reply::err();
        store[name] = *command.value;
        return Reply::ok();
    }
    if (name == "Freq" && command.value) {
        const std::string& value = *command.value;
        // Two eight-digit hex frequencies with a comma at index 8, 17 characters in all.
        if (value.size() != 17 || value[8] != ',' || !IsHexOfWidth(value.substr(0, 8), 8) ||
            !IsHexOfWidth(value.substr(9), 8))
            return Reply::err();
        store["Freq"] = value;
        return Reply::ok();
    }
    if (name == "Freq?" && !command.value)
        return Reply::withValue(store["Freq"]);
    if ((name == "sz1" || name == "sz2" || name == "sz3" || name == "sz4") && !command.value)
        return signalWords(name, store);
    return std::nullopt;
}

std::optional<Reply> PanelRadioSystem::keypad(int slot, const std::string& value,
                                              std::map<std::string, std::string>& store,
                                              const PanelRadioConfig& radio)
{
    const std::string key = "L" + std::to_string(slot);
    if (value == "?")
        return Reply::withValue(store[key]);
    if (value == "6") {
        store[key] = "6";
        return Reply::ok();
    }
    // Learning a keypad: "+Ls=s" in learn mode 6 only.
    if (value != std::to_string(slot) || store["l"] != "6")
        return Reply::err();
    // Learning answers nothing at once; the verdict, if there is one, is a delayed line sent after
    // radio.learnDelay.
    Reply reply = Reply::silent();
    char found[8];
    std::snprintf(found, sizeof found, "k%02X\r\n", slot);
    char known[16];
    // knownSlot is printed in decimal, so slot 1 gives 01RESETADD.
    std::snprintf(known, sizeof known, "%02dRESETADD\r\n", radio.knownSlot);
    // The Found verdict keeps the store's address, so the map must still exist when it runs. Only
    // then does the slot take its own number, so slot 2 answers k02 and stores 2 under L2.
    std::map<std::string, std::string>* held = &store;
    switch (radio.outcome) {
    // Silent adds no delayed line, so the learn is never answered.
    case PanelRadioConfig::Outcome::Silent:
        break;
    case PanelRadioConfig::Outcome::Absent:
        reply.later.push_back({radio.learnDelay, [] { return std::string("k6\r\n"); }});
        break;
    case PanelRadioConfig::Outcome::Known:
        reply.later.push_back({radio.learnDelay, [text = std::string(known)] { return text; }});
        break;
    case PanelRadioConfig::Outcome::Found:
        reply.later.push_back({radio.learnDelay, [held, key, slot, text = std::string(found)] {
                                   (*held)[key] = std::to_string(slot);
                                   return text;
                               }});
        break;
    }
    return reply;
}

Reply PanelRadioSystem::signalWords(const std::string& name, const std::map<std::string, std::string>& store)
{
    const auto stored = store.find(name);
    std::vector<std::string> words = Words(stored == store.end() ? std::string() : stored->second);
    const bool attenuation = name == "sz3" || name == "sz4";
    // polls_ is shared by all four maps, so reading sz1 and then sz3 moves the second read one
    // step further.
    if (signalVaries_) {
        // Every poll moves each sensor's reading: attenuation steps through 40..94 dB, the status
        // byte through quiet, main input, tamper and loop alarms.
        ++polls_;
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Words too short to hold a sensor number and a reading are passed on unchanged.
            if (words[i].size() < 3)
                continue;
            char tail[8];
            // Attenuation is 40 + (polls_ * 7 + i * 5) % 55, always within 40..94; poll 1 gives 47
            // for word 0 and 52 for word 1. Status is 0 when (polls_ + i) % 4 is 0, else 1, 2 or
            // 4; poll 1, word 0 gives 1 << 1, printed 02.
            if (attenuation)
                std::snprintf(tail, sizeof tail, "%02u",
                              40 + (polls_ * 7 + static_cast<unsigned>(i) * 5) % 55);
            else
                std::snprintf(tail, sizeof tail, "%02X",
                              (polls_ + static_cast<unsigned>(i)) % 4 == 0 ? 0 : 1u << ((polls_ + i) % 3));
            words[i] = words[i].substr(0, 2) + tail;
        }
    }
    // The map is cut to nine words after any variation has been applied.
    if (signalShort_ && words.size() > kShortWords)
        words.resize(kShortWords);
    return Reply::withValue(Joined(words));
}

} // namespace devsim
