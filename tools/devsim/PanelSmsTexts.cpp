/*
 * Answers and stores the panel's SMS texts in the shared key-value store, keyed by the command
 * name.
 */
#include "PanelSmsTexts.h"

namespace devsim {

namespace {

// What one SMS of the panel holds.
constexpr std::size_t kLongestText = 160;

} // namespace

std::optional<Reply> HandleSmsTexts(const Command& command, std::map<std::string, std::string>& store)
{
    const std::string& name = command.name;
    if (name.size() != 4 || !name.starts_with("SM") || !IsHexOfWidth(name.substr(2), 2))
        return std::nullopt;
    if (!command.value) {
        const auto stored = store.find(name);
        return Reply::withValue(stored == store.end() ? std::string() : stored->second);
    }
    const std::string& value = *command.value;
    // Refuses an empty text, one not ending in a blank, one over 160 characters plus that blank,
    // or one with a line break; "Hi " is kept as "Hi".
    if (value.empty() || value.back() != ' ' || value.size() > kLongestText + 1 ||
        value.find_first_of("\r\n") != std::string::npos)
        return Reply::err();
    store[name] = value.substr(0, value.size() - 1);
    return Reply::ok();
}

} // namespace devsim
