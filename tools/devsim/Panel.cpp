/*
 * The alarm panel device: its settings store starts from the factory defaults, adds the relay and
 * radio-system defaults, then takes the configured overrides. handle() answers the version and key
 * commands before anything else; every other line needs an earlier correct key. An authorised line
 * goes through a fixed chain of handlers, and the first one that answers wins. Only lines that no
 * handler claims become plain writes or reads of the store, so a handler placed earlier in the
 * chain hides any store entry or later handler with the same name.
 */
#include "Panel.h"

#include "CommandSyntax.h"
#include "PanelDefaults.h"
#include "PanelLoops.h"
#include "PanelCodes.h"
#include "PanelEngineerNumbers.h"
#include "PanelPartitions.h"
#include "PanelSmsTexts.h"
#include "PanelSystemEvents.h"

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

// A key has to be exactly four ASCII digits, so a master key configured in any other form can
// never be matched.
bool IsFourDigits(const std::string& text)
{
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

Panel::Panel(PanelConfig config)
    : config_(std::move(config)), store_(PanelDefaults()), radio_(config_.radio), relays_(config_.radio),
      firmware_(config_.firmware)
{
    // The overrides are applied after both sets of defaults, so a configured value always replaces
    // a default.
    PanelRelays::AddDefaults(store_);
    PanelRadioSystem::AddDefaults(store_);
    for (const auto& [name, value] : config_.overrides)
        store_[name] = value;
    if (config_.history)
        history_.emplace(*config_.history);
}

Reply Panel::handle(const std::string& line, TimePoint now)
{
    const auto command = ParseCommand(line);
    if (!command)
        return Reply::err();
    // Once a firmware commit's reprogramming time is over, the loader's new version is reported
    // instead of the configured one.
    if (command->name == "v")
        return command->value ? Reply::err()
                              : Reply::withValue(firmware_.installedVersion(now).value_or(config_.version));
    if (command->name == "id")
        return command->value ? authorise(*command->value, now) : Reply::err();
    // Every command below this point, firmware blocks included, is refused until a correct key has
    // been given.
    if (!authorised_)
        return Reply::err();
    // The firmware loader gets the raw line rather than the parsed command, because it checks the
    // prefixes of the line itself.
    if (auto reply = firmware_.handle(line, now)) {
        // A taken commit restarts the panel: the next connection authorises again.
        if (firmware_.reprogramming(now))
            authorised_ = false;
        return *reply;
    }
    // A general command that restarts the panel drops authorisation, just as a reprogramming
    // commit does.
    if (auto outcome = general_.handle(*command, config_.masterKey)) {
        if (outcome->restarts)
            authorised_ = false;
        return outcome->reply;
    }
    if (history_)
        if (auto reply = history_->handle(*command))
            return *reply;
    if (auto reply = relays_.handle(*command, store_))
        return *reply;
    if (auto reply = radioSystem_.handle(*command, store_, radio_.config()))
        return *reply;
    if (auto reply = radio_.handle(*command, store_))
        return *reply;
    if (auto reply = HandlePartitionWrite(*command, store_))
        return *reply;
    if (auto reply = HandleLoopWrite(*command, store_))
        return *reply;
    if (auto reply = HandleCodes(*command, store_))
        return *reply;
    // The system events are given the configured version, not the one installed by a firmware
    // commit.
    if (auto reply = HandleSystemEvents(*command, store_, FirmwareNumber(config_.version)))
        return *reply;
    if (auto reply = HandleSmsTexts(*command, store_))
        return *reply;
    if (auto reply = HandleEngineerNumbers(*command, store_))
        return *reply;
    // Any leftover command with a value is a store write through set(); without a value it is a
    // read, and an unknown name gives an error.
    if (command->value)
        return set(command->name, *command->value) ? Reply::ok() : Reply::err();
    const auto stored = store_.find(command->name);
    return stored == store_.end() ? Reply::err() : Reply::withValue(stored->second);
}

Reply Panel::authorise(const std::string& key, TimePoint now)
{
    // Inside the ignore window an attempt is answered "ign" and is not counted, even when the key
    // is right.
    if (now < ignoreUntil_)
        return Reply::ign();
    if (IsFourDigits(key) && key == config_.masterKey) {
        authorised_ = true;
        wrongKeysInRow_ = 0;
        return Reply::ok();
    }
    // A wrong key also ends an authorisation the session already had.
    authorised_ = false;
    // With the default config, a third wrong key in a row at time t ignores attempts until t+60 s
    // and resets the count, so three more wrong keys are needed to start the next window.
    if (++wrongKeysInRow_ >= kWrongKeysBeforeIgnore) {
        wrongKeysInRow_ = 0;
        ignoreUntil_ = now + config_.ignoreFor;
    }
    return Reply::err();
}

bool Panel::control(const std::string& verb, const std::string& argument)
{
    // All three sub-devices are offered every verb, because radio_ is called first in the
    // condition and the other two are called beforehand, so no call is skipped by
    // short-circuiting.
    const bool relays = relays_.control(verb, argument);
    const bool radioSystem = radioSystem_.control(verb, argument);
    if (radio_.control(verb, argument) || relays || radioSystem)
        return true;
    if (!verb.starts_with("history"))
        return false;
    if (!history_) {
        if (verb != "history")
            return false;
        // A panel without a history only gets one, with the default config, from the exact verb
        // "history".
        history_.emplace(PanelHistoryConfig{});
    }
    return history_->control(verb, argument);
}

std::map<std::string, std::string> Panel::state() const
{
    std::map<std::string, std::string> state = store_;
    if (history_)
        state["history"] = std::to_string(history_->records());
    // The firmware counters show up only after a block or a commit has been taken.
    if (firmware_.blocksTaken() > 0 || firmware_.commitsTaken() > 0) {
        state["firmware_blocks"] = std::to_string(firmware_.blocksTaken());
        state["firmware_commits"] = std::to_string(firmware_.commitsTaken());
    }
    return state;
}

bool Panel::set(const std::string& name, const std::string& value)
{
    // The version and the key are answered by the panel itself, not kept in the store.
    if (name.empty() || name == "v" || name == "id" || name.find('=') != std::string::npos)
        return false;
    store_[name] = value;
    return true;
}

} // namespace devsim
