/*
 * Validates and stores the panel's system-event settings in the shared key-value store.
 * FirmwareNumber reduces a version text to a number; HandleSystemEvents uses it to refuse commands
 * that firmware lacks, hands single time items to WriteTimeItem, and checks other values by
 * command name before storing them.
 */
#include "PanelSystemEvents.h"

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

constexpr int kFirstMinutesPeriodVersion = 44;

bool Digits(const std::string& text, std::size_t count)
{
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "+AH1=" replaces the second item of "08 20 17".
std::optional<Reply> WriteTimeItem(const Command& command, std::map<std::string, std::string>& store, int limit)
{
    const std::string key = command.name.substr(0, 2);
    // "+AH1=15" gives item 1, replaced at offset 3, so "08 20 17" becomes "08 15 17"; limit is 23
    // for hours and 59 for minutes.
    const int item = command.name[2] - '0';
    if (!command.value || !Digits(*command.value, 2) || std::stoi(*command.value) > limit)
        return Reply::err();
    std::string& items = store[key];
    // An absent or wrongly sized entry restarts as three zero items so the replace offsets stay in
    // range.
    if (items.size() != 8)
        items = "00 00 00";
    items.replace(static_cast<std::size_t>(item) * 3, 2, *command.value);
    return Reply::ok();
}

} // namespace

int FirmwareNumber(const std::string& versionText)
{
    const auto dot = versionText.find_last_of('.');
    const std::string last = dot == std::string::npos ? versionText : versionText.substr(dot + 1);
    // "14.10.45" gives 45; an empty or non-digit last part, or one of six or more digits, gives 0,
    // keeping stoi inside int range.
    return Digits(last, last.size()) && !last.empty() && last.size() < 6 ? std::stoi(last) : 0;
}

std::optional<Reply> HandleSystemEvents(const Command& command, std::map<std::string, std::string>& store,
                                        int version)
{
    const std::string& name = command.name;
    const bool minutesPeriod = version >= kFirstMinutesPeriodVersion;
    // From 44 on "+AA" is refused; before it, "+aa" and "+dt" are, reads included.
    if ((name == "AA" && minutesPeriod) || ((name == "aa" || name == "dt") && !minutesPeriod))
        return Reply::err();
    if (name.size() == 3 && (name.starts_with("AH") || name.starts_with("AM")) && name[2] >= '0' && name[2] <= '2')
        return command.value ? WriteTimeItem(command, store, name[1] == 'H' ? 23 : 59) : Reply::err();
    // Reads of the remaining names go to the store.
    if (!command.value)
        return std::nullopt;
    const std::string& value = *command.value;
    bool taken = false;
    if (name == "AH" || name == "AM")
        taken = false;  // the items are written one at a time
    else if (name == "AN")
        taken = value.size() == 1 && value[0] >= '0' && value[0] <= '3';
    else if (name == "AA" || name == "WI" || name == "dt")
        taken = IsHexOfWidth(value, 2);
    else if (name == "aa")
        taken = IsHexOfWidth(value, 4);
    else if (name == "r")
        taken = value == "0" || value == "1";
    else if (name == "PO")
        taken = value == "000" || value == "110";
    else
        return std::nullopt;
    if (!taken)
        return Reply::err();
    store[name] = value;
    return Reply::ok();
}

} // namespace devsim
