// The panel's radio system beyond the sensor and keyfob slots: the six keypad slots "+L0".."+L5"
// with their learn command, the radio system characteristics with checked write formats, the
// antenna frequencies "+Freq=" / "+Freq?", the live sensor map "+sz1".."+sz4" and "+dr" (which may
// change from poll to poll or come short), and the smoke detector values. Emulator thread.
#pragma once

#include "CommandSyntax.h"
#include "Device.h"
#include "PanelRadio.h"

#include <map>
#include <optional>
#include <string>

namespace devsim {

class PanelRadioSystem {
public:
    static constexpr int kKeypadSlots = 6;

    // Adds the factory values of these commands to the settings store.
    static void AddDefaults(std::map<std::string, std::string>& store);

    // Nothing when the command is not one of these, so that the others answer it. `radio` gives
    // the learn verdict and its delay, the same as for sensors and keyfobs.
    std::optional<Reply> handle(const Command& command, std::map<std::string, std::string>& store,
                                const PanelRadioConfig& radio);
    // "signal-varies on|off" and "signal-short on|off"; false for another verb or argument.
    bool control(const std::string& verb, const std::string& argument);

private:
    std::optional<Reply> keypad(int slot, const std::string& value, std::map<std::string, std::string>& store,
                                const PanelRadioConfig& radio);
    Reply signalWords(const std::string& name, const std::map<std::string, std::string>& store);

    bool signalVaries_ = false;
    bool signalShort_ = false;
    unsigned polls_ = 0;
};

} // namespace devsim
