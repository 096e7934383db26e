/*
 * Handles the panel's engineering numbers. "E" accepts only 0 or 1. The lower-case "j0".."j4" are
 * read-only: a write is refused and a read falls through to the store. The upper-case "J0".."J4"
 * are write-only names that fill the matching lower-case entry.
 */
#include "PanelEngineerNumbers.h"

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

constexpr std::size_t kLongestNumber = 30;

bool IsNumberIndex(const std::string& name, char letter)
{
    return name.size() == 2 && name[0] == letter && name[1] >= '0' && name[1] <= '4';
}

bool IsPhoneNumber(const std::string& text)
{
    // The empty text passes this check, which lets a number be cleared.
    return text.size() <= kLongestNumber && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) != 0 || c == '+';
           });
}

} // namespace

std::optional<Reply> HandleEngineerNumbers(const Command& command, std::map<std::string, std::string>& store)
{
    const std::string& name = command.name;
    if (name == "E") {
        if (!command.value)
            return std::nullopt;
        if (*command.value != "0" && *command.value != "1")
            return Reply::err();
        store["E"] = *command.value;
        return Reply::ok();
    }
    if (IsNumberIndex(name, 'j'))
        return command.value ? std::optional(Reply::err()) : std::nullopt;
    if (IsNumberIndex(name, 'J')) {
        if (!command.value || !IsPhoneNumber(*command.value))
            return Reply::err();
        // For example "+J2=+71234" stores "+71234" under "j2".
        store[std::string("j") + name[1]] = *command.value;
        return Reply::ok();
    }
    return std::nullopt;
}

} // namespace devsim
