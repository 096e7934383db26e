// How the live sensor map reads the panel's answers: the blank-separated words of "+sz1".."+sz4",
// a sensor's status byte and attenuation, and what each makes of the sensor's row of cells. A word
// or character the answer does not hold is "no data", never read past. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nvx {

// The colours of the map, as the grid's cell fill carries them; empty = not painted.
inline constexpr const char* kMapGreen = "clLime";    // RGB 00FF00
inline constexpr const char* kMapRed = "clRed";       // RGB FF0000
inline constexpr const char* kMapOrange = "clOrange"; // RGB FF8000
inline constexpr const char* kMapGrey = "clGray";     // RGB 808080
inline constexpr const char* kMapWhite = "clWhite";

std::vector<std::string> SplitWords(const std::string& answer);

// One cell change: its new text and fill, either or both.
struct CellPaint {
    int column = 0;
    int row = 0;
    std::optional<std::string> text;
    std::optional<std::string> colour; // "" clears the fill
};

// The cells of sensor row `row` (1..16) of the half whose first status column is `firstColumn`
// (1 or 7), from the sensor's status and attenuation words (null: the answer holds none). A status
// word that cannot be read counts as 0 and sets `decodeError`.
std::vector<CellPaint> PaintSensorRow(int sensor, int row, int firstColumn, const std::string* statusWord,
                                      const std::string* attenuationWord, std::string& decodeError);

// The attenuation a signal word gives after the 100 above 110 is taken off: 0 no data, 1 no
// signal; nothing for a word that is not one.
std::optional<int> Attenuation(const std::string& word);

// The fill of a sensor's battery cell from its "+dr" character (none: no data), unless its
// attenuation cell shows grey or white, which the battery cell then takes.
std::string BatteryColour(const std::optional<char>& flag, const std::string& attenuationColour);

} // namespace nvx
