/*
 * Checks the writes to the panel's keypad codes and stores them. Reads of "k" and "kN" return
 * nothing here so that the store answers them. A write to "fmr" is refused; the programming code
 * is written only through "fmw".
 */
#include "PanelCodes.h"

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

bool Digits(const std::string& text, std::size_t count)
{
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsCodeIndex(const std::string& name)
{
    return name.size() == 2 && name[0] == 'k' && name[1] >= '0' && name[1] <= '9';
}

} // namespace

std::optional<Reply> HandleCodes(const Command& command, std::map<std::string, std::string>& store)
{
    const std::string& name = command.name;
    if (name == "k") {
        if (!command.value)
            return std::nullopt;
        const std::string& count = *command.value;
        // The count is one hex digit no greater than 10, so "0" to "9" and "A" or "a" pass and "B"
        // to "F" fail; it is stored exactly as sent.
        if (count.size() != 1 || !std::isxdigit(static_cast<unsigned char>(count[0])) ||
            std::stoi(count, nullptr, 16) > 10)
            return Reply::err();
        store["k"] = count;
        return Reply::ok();
    }
    if (IsCodeIndex(name)) {
        if (!command.value)
            return std::nullopt;
        const std::string& record = *command.value;
        // A record is four digits, two hex digits and a 0 or 1 flag; for example "1234030" is
        // stored as "1234,030".
        if (record.size() != 7 || !Digits(record.substr(0, 4), 4) || !IsHexOfWidth(record.substr(4, 2), 2) ||
            (record[6] != '0' && record[6] != '1'))
            return Reply::err();
        store[name] = record.substr(0, 4) + "," + record.substr(4);
        return Reply::ok();
    }
    if (name == "fmr")
        return command.value ? std::optional(Reply::err()) : std::nullopt;
    if (name == "fmw") {
        // "fmw" without a value is an error rather than nothing, so it never reaches the store.
        if (!command.value || !Digits(*command.value, 4))
            return Reply::err();
        store["fmr"] = *command.value;
        return Reply::ok();
    }
    return std::nullopt;
}

} // namespace devsim
