/*
 * Emulates the five radio relays entirely through the shared settings store. AddDefaults() writes
 * the reaction rows, state entries and loop partitions; handle() reads and rewrites those keys by
 * command name; learn() schedules a relay's delayed verdict. Each state entry is the relay digit,
 * an enrolled flag and 36 hex state characters, so df2 starts as 20 followed by zeros. A search
 * counter decides whether a delayed verdict is still wanted: a new learn, an l command or
 * endSession() advances it, and an outdated verdict yields an empty string.
 */
#include "PanelRelays.h"

#include <array>
#include <cctype>

namespace devsim {

namespace {

constexpr char kLearningRelays = '5';
constexpr int kRowBytes = 30;
constexpr int kStateBytes = 18;
// The panel acknowledges the relay it searches for at once; the relay itself answers later.
constexpr Milliseconds kAcknowledgement{50};

// The 30 partition events that key the reaction table: arming, disarming, alarm, entry and exit delay.
const std::array<int, 30>& EventCodes()
{
    // Five groups of six partitions. For p = 1 the codes are 02E9, 02E7, 02F9, 0317 and 030D, and
    // none of the 30 codes repeats.
    static const std::array<int, 30> codes = [] {
        std::array<int, 30> all{};
        for (int p = 0; p < 6; ++p) {
            all[p] = 0x02E6 + 3 * p;
            all[6 + p] = 0x02E4 + 3 * p;
            all[12 + p] = 0x02F8 + p;
            all[18 + p] = 0x0316 + p;
            all[24 + p] = 0x030C + p;
        }
        return all;
    }();
    return codes;
}

// Fixed-width uppercase hex of the low digits: Hex(0x2E6, 4) gives 02E6.
std::string Hex(int value, int digits)
{
    static const char* kDigits = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsEventCode(const std::string& hex)
{
    const int code = std::stoi(hex, nullptr, 16);
    for (int known : EventCodes())
        if (known == code)
            return true;
    return false;
}

// "df" + one digit of a relay 0..4; -1 for another name.
int RelayOf(const std::string& name, const std::string& prefix)
{
    // The name must be the prefix plus exactly one digit below kRelays: RelayOf("L3", "L") is 3,
    // while df7 and df12 give -1.
    if (name.size() != prefix.size() + 1 || !name.starts_with(prefix))
        return -1;
    const char digit = name.back();
    return digit >= '0' && digit < '0' + PanelRelays::kRelays ? digit - '0' : -1;
}

std::string StatesKey(int relay)
{
    return "df" + std::to_string(relay);
}

Reply::Later After(Milliseconds delay, std::function<std::string()> produce)
{
    return {delay, std::move(produce)};
}

} // namespace

void PanelRelays::AddDefaults(std::map<std::string, std::string>& store)
{
    for (int code : EventCodes())
        store["dr" + Hex(code, 4)] = Repeated("FF", kRowBytes);
    for (int relay = 0; relay < kRelays; ++relay)
        store[StatesKey(relay)] = std::to_string(relay) + "0" + Repeated("00", kStateBytes);
    store["dz"] = Repeated("00", kRelays);
}

bool PanelRelays::control(const std::string& verb, const std::string& argument)
{
    return verb == "learn-result" && ParseLearnOutcome(argument, config_);
}

std::optional<Reply> PanelRelays::handle(const Command& command, std::map<std::string, std::string>& store)
{
    const std::string& name = command.name;
    if (name == "l") {
        ++search_; // a new mode ends a relay search too; the radio sets the mode
        return std::nullopt;
    }
    if (name.size() == 6 && name.starts_with("dr") && IsHexOfWidth(std::string_view(name).substr(2), 4)) {
        // Letter case is folded, so dr02e6 and dr02E6 name the same row. A read answers the code
        // followed by its 60-character row.
        const std::string code = Upper(name.substr(2));
        if (!IsEventCode(code))
            return Reply::err();
        if (!command.value)
            return Reply::withValue(code + store["dr" + code]);
        if (!IsHexOfWidth(*command.value, 2 * kRowBytes))
            return Reply::err();
        store["dr" + code] = Upper(*command.value);
        return Reply::ok();
    }
    // Only relays 0..4 exist: another number is refused rather than stored as a setting.
    if (name.size() == 3 && (name.starts_with("df") || name.starts_with("dz") || name.starts_with("dl")) &&
        RelayOf(name, name.substr(0, 2)) < 0)
        return Reply::err();
    if (const int relay = RelayOf(name, "df"); relay >= 0) {
        std::string& states = store[StatesKey(relay)];
        if (!command.value)
            return Reply::withValue(states);
        if (!IsHexOfWidth(*command.value, 2 * kStateBytes))
            return Reply::err();
        // A write replaces only the 36 state characters; the relay digit and the enrolled flag
        // stay as they were.
        states = states.substr(0, 2) + Upper(*command.value);
        return Reply::ok();
    }
    if (name == "dz") {
        // The whole partition list can only be read; each relay's two digits are written through
        // dzN.
        if (command.value)
            return Reply::err();
        return Reply::withValue(store["dz"]);
    }
    if (const int relay = RelayOf(name, "dz"); relay >= 0) {
        if (!command.value || !IsHexOfWidth(*command.value, 2))
            return Reply::err();
        // Relay N's two digits sit at offset 2N, so dz3=01 rewrites characters 6 and 7.
        store["dz"].replace(static_cast<std::size_t>(2 * relay), 2, Upper(*command.value));
        return Reply::ok();
    }
    if (const int relay = RelayOf(name, "dl"); relay >= 0) {
        if (command.value)
            return Reply::err();
        // Clears only the enrolled flag; the state bytes stay.
        store[StatesKey(relay)][1] = '0';
        return Reply::ok();
    }
    if (name == "de") {
        if (command.value)
            return Reply::err();
        // Resets the reaction rows and loop partitions but leaves each relay's state entry and
        // enrolled flag as it is.
        for (int code : EventCodes())
            store["dr" + Hex(code, 4)] = Repeated("FF", kRowBytes);
        store["dz"] = Repeated("00", kRelays);
        return Reply::ok();
    }
    // Only the relay learn form: "+Ls=?" and "+Ls=s" are the keypads' slot commands.
    if (const int relay = RelayOf(name, "L"); relay >= 0 && command.value && command.value->size() > 2)
        return learn(relay, *command.value, store);
    return std::nullopt;
}

Reply PanelRelays::learn(int relay, const std::string& value, std::map<std::string, std::string>& store)
{
    const std::string sent = Repeated("80", kStateBytes);
    // Needs learn mode 5 and a value of exactly 18 bytes of 80; anything else is an error.
    if (store["l"] != std::string(1, kLearningRelays) || value != sent)
        return Reply::err();
    Reply reply = Reply::silent();
    // Silent returns before the counter advances, so the pending verdict of an earlier search
    // stays current.
    if (config_.outcome == PanelRadioConfig::Outcome::Silent)
        return reply;
    const std::uint64_t search = ++search_;
    // Captures this and the search number, so the object must outlive the delayed call; any later
    // ++search_ makes it return false.
    auto current = [this, search] { return search == search_; };
    const std::string acknowledgement = "r0" + std::to_string(relay);
    switch (config_.outcome) {
    case PanelRadioConfig::Outcome::Absent:
        // An absent relay gets only the panel's acknowledgement r0N, sent after kAcknowledgement
        // rather than learnDelay.
        reply.later.push_back(After(kAcknowledgement, [current, acknowledgement] {
            return current() ? acknowledgement + "\r\n" : std::string();
        }));
        break;
    case PanelRadioConfig::Outcome::Known:
    case PanelRadioConfig::Outcome::Found: {
        const bool known = config_.outcome == PanelRadioConfig::Outcome::Known;
        // Relay 2 answers r02RESETADD when known, or r02 followed by 36 characters of 80 when
        // found.
        const std::string answer = acknowledgement + (known ? "RESETADD" : sent) + "\r\n";
        const std::string key = StatesKey(relay);
        // The store is captured by reference and must still exist when the verdict runs. The write
        // relies on the two leading characters AddDefaults put in the state entry.
        reply.later.push_back(After(config_.learnDelay, [current, &store, key, answer, sent, known] {
            if (!current())
                return std::string();
            // A relay just taken reports 80 in every state byte; a known one keeps what it had.
            std::string& states = store[key];
            states[1] = '1';
            if (!known)
                states = states.substr(0, 2) + sent;
            return answer;
        }));
        break;
    }
    case PanelRadioConfig::Outcome::Silent:
        break;
    }
    return reply;
}

} // namespace devsim
