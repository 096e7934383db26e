// The motion sensor's runs of the fault soak: the companion reads the sensor's state or switches pet
// immunity on or off over a line that garbles 1 to 5 % of the sensor's bytes, may drop after any
// command, or never answers one command. Any thread.
#pragma once

#include "SoakRunner.h"

namespace nvx::test {

// The commands of the sensor flow, one silent run for each.
inline constexpr int kSensorSilences = 6;

// Run `index`: the first kSensorSilences are the silences, the rest garbage and drops by seed.
SoakRun SensorSoakRun(int index);

}  // namespace nvx::test
