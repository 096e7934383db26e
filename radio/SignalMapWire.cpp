/*
 * Turns the panel's "+sz" answers into cell changes for one sensor row. SplitWords breaks an
 * answer into words, and a word's value starts at its third character. The status word is read as
 * hex bits and the attenuation word as decimal. PaintSensorRow builds the row's CellPaint list.
 * BatteryColour then derives the battery fill from the attenuation fill that row was given. No
 * state is kept between calls.
 */
#include "radio/SignalMapWire.h"

#include <sstream>

#include "core/NumberText.h"

namespace nvx {

namespace {

// A reading above 110 has 100 taken off, so 185 gives 85; 110 itself stays 110.
constexpr int kAboveTheHundred = 110;
constexpr int kNoData = 0;
constexpr int kNoSignal = 1;

// The characters of a word from its third on.
std::string_view ValueOf(const std::string& word)
{
    // The size check keeps substr from throwing on a one-character word; words of one or two
    // characters give an empty view.
    return word.size() > 2 ? std::string_view(word).substr(2) : std::string_view();
}

} // namespace

std::vector<std::string> SplitWords(const std::string& answer)
{
    std::istringstream stream(answer);
    std::vector<std::string> words;
    // Stream extraction skips runs of whitespace, so no empty words appear.
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::optional<int> Attenuation(const std::string& word)
{
    const auto value = ReadDecimal(ValueOf(word));
    if (!value)
        return std::nullopt;
    int n = static_cast<int>(*value);
    if (n > kAboveTheHundred)
        n -= 100;
    return n;
}

std::vector<CellPaint> PaintSensorRow(int sensor, int row, int firstColumn, const std::string* statusWord,
                                      const std::string* attenuationWord, std::string& decodeError)
{
    // Columns are laid out from c: status bits in c..c+2, battery in c+3 (left to BatteryColour),
    // attenuation in c+4, and the sensor number in c-1.
    const int c = firstColumn;
    const int attenuationColumn = c + 4;
    std::vector<CellPaint> cells{{c - 1, row, std::to_string(sensor), std::nullopt}};

    int status = 0;
    if (statusWord) {
        if (const auto byte = ReadHex(ValueOf(*statusWord)))
            status = static_cast<int>(*byte);
        else
            decodeError = "Ошибка в расшифровке: '" + *statusWord + "' не является шестнадцатеричным числом";
    }
    const std::optional<int> n = attenuationWord ? Attenuation(*attenuationWord) : std::nullopt;
    // A missing status word, an unreadable or missing attenuation word, or attenuation 0 all mean
    // no data. The status cells are cleared and the attenuation cell shows a blank on white.
    if (!statusWord || !n || *n == kNoData) {
        for (int column = c; column <= c + 2; ++column)
            cells.push_back({column, row, std::nullopt, ""});
        cells.push_back({attenuationColumn, row, " ", kMapWhite});
        return cells;
    }
    // Bit 0 paints the "Основной" column, bit 1 "Тампер" and bit 2 "Шлейф". Status 0x05 makes the
    // first and third red and the middle one green.
    for (int bit = 0; bit < 3; ++bit)
        cells.push_back({c + bit, row, std::nullopt, (status >> bit) & 1 ? kMapRed : kMapGreen});
    if (*n == kNoSignal) {
        // Every cell from c on turns grey, including the status cells just painted; the number
        // cell in c-1 keeps no fill.
        for (CellPaint& cell : cells)
            if (cell.column >= c)
                cell.colour = kMapGrey;
        cells.push_back({attenuationColumn, row, "Нет сигнала", kMapGrey});
        return cells;
    }
    CellPaint attenuation{attenuationColumn, row, "-" + std::to_string(*n), std::nullopt};
    // The thresholds give 85 → orange and 95 → red. Above 200 the cell's colour stays unset, so it
    // keeps its previous fill.
    if (*n <= 80)
        attenuation.colour = kMapGreen;
    else if (*n <= 90)
        attenuation.colour = kMapOrange;
    else if (*n <= 200)
        attenuation.colour = kMapRed;
    cells.push_back(attenuation);
    return cells;
}

std::string BatteryColour(const std::optional<char>& flag, const std::string& attenuationColour)
{
    // Grey or white for attenuation means no signal or no data, and the battery cell shows the
    // same.
    if (attenuationColour == kMapGrey || attenuationColour == kMapWhite)
        return attenuationColour;
    if (!flag)
        return kMapWhite;
    return *flag == '1' ? kMapRed : kMapGreen;
}

} // namespace nvx
