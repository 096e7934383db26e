/*
 * Holds the wire codes of the relay exchanges. The reaction table maps each reaction index used by
 * pages and templates to its legend and one-byte code, and the event kinds turn a table row into
 * the event code of "+dr". The remaining functions build the "+dr", "+df" and "+dz" commands and
 * check and parse their answers. RelayRowBytes tolerates a short answer by leaving the missing
 * bytes at FF, while the forms built here demand the exact length and hexadecimal digits.
 */
#include "radio/RelayWire.h"

#include <algorithm>
#include <cctype>

#include "core/NumberText.h"
#include "events/PartitionEventNames.h"

namespace nvx {

namespace {

struct Reaction {
    std::string_view legend;
    std::uint8_t code;
};

// The array position is the reaction index, and the codes do not follow index order, so lookups in
// both directions go through this table.
constexpr std::array<Reaction, kReactions> kReactionTable{{
    {"Выключить", 0x00},
    {"Включить", 0x01},
    {"Переключать с частотой 1 Гц", 0x02},
    {"Переключать с частотой 2 Гц", 0x03},
    {"Переключать с частотой 0,5 Гц", 0x05},
    {"Короткий импульс", 0x0F},
    {"Включить на 1 сек.", 0x0E},
    {"Включить на 5 сек.", 0x0D},
    {"Включить на 10 сек.", 0x0C},
    {"Включить на 1 мин.", 0x10},
    {"Включить на 5 мин.", 0x11},
    {"Включить на 10 мин.", 0x12},
    {"Нет реакции", 0xFF},
}};

// The first event code of each event kind and the step between its partitions.
struct EventKind {
    int first;
    int step;
};
constexpr std::array<EventKind, kRelayEvents> kEventKinds{{
    {0x02E6, 3}, // arming
    {0x02E4, 3}, // disarming
    {0x02F8, 1}, // alarm
    {0x0316, 1}, // entry delay
    {0x030C, 1}, // exit delay
}};

bool IsHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool HexFrom(const std::string& text, std::size_t from)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), IsHex);
}

std::uint8_t ByteAt(const std::string& text, std::size_t at)
{
    // Two hexadecimal digits at `at`; digits that do not read as hexadecimal give FF.
    return static_cast<std::uint8_t>(ReadHex(std::string_view(text).substr(at, 2)).value_or(0xFF));
}

bool SameHexText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool ValidRelay(int relay)
{
    return relay >= 1 && relay <= kRelays;
}

} // namespace

std::string_view ReactionLegend(int reaction)
{
    return reaction >= 0 && reaction < kReactions ? kReactionTable[static_cast<std::size_t>(reaction)].legend
                                                  : std::string_view();
}

std::uint8_t ReactionCode(int reaction)
{
    return reaction >= 0 && reaction < kReactions ? kReactionTable[static_cast<std::size_t>(reaction)].code
                                                  : RelayReactionTable::kNoReaction;
}

int ReactionOfCode(std::uint8_t code)
{
    // A code found in no entry gives index 0, so it shows as the first reaction.
    for (int i = 0; i < kReactions; ++i)
        if (kReactionTable[static_cast<std::size_t>(i)].code == code)
            return i;
    return 0;
}

int ReactionOfStateByte(std::uint8_t byte)
{
    // Only the low four bits are looked up; the high bits are ignored.
    return ReactionOfCode(byte & 0x0F);
}

int RelayEventCode(int row)
{
    // Row 7 is kind 1 and partition 1, counted from zero: 0x02E4 + 3 × 1 = 0x02E7. A row past the
    // last kind makes at() throw std::out_of_range.
    const EventKind kind = kEventKinds.at(static_cast<std::size_t>(row / kRelayPartitions));
    return kind.first + kind.step * (row % kRelayPartitions);
}

std::string RelayEventName(int row)
{
    return std::string(PartitionEventText(RelayEventCode(row)));
}

std::string RelayRowQuery(int row)
{
    return "+dr" + WriteHex(static_cast<std::uint32_t>(RelayEventCode(row)), 4);
}

ValueForm RelayRowForm(int row)
{
    const std::string code = WriteHex(static_cast<std::uint32_t>(RelayEventCode(row)), 4);
    // The form holds a copy of the code, so it accepts only the answer for this row, with the code
    // in any letter case.
    return [code](const std::string& value) {
        return value.size() == 4 + 2 * RelayReactionTable::kBytes &&
               SameHexText(std::string_view(value).substr(0, 4), code) && HexFrom(value, 4);
    };
}

RelayReactionTable::Row RelayRowBytes(const std::string& value)
{
    RelayReactionTable::Row row;
    row.fill(RelayReactionTable::kNoReaction);
    // Stops at the end of a short value, leaving the rest at FF.
    for (std::size_t i = 0; i < row.size() && 4 + 2 * i + 2 <= value.size(); ++i)
        row[i] = ByteAt(value, 4 + 2 * i);
    return row;
}

std::string RelayRowWrite(int row, const RelayReactionTable::Row& bytes)
{
    std::string command = RelayRowQuery(row) + "=";
    for (std::uint8_t byte : bytes)
        command += WriteHex(byte, 2);
    return command;
}

std::string RelayStatesQuery(int relay)
{
    return "+df" + std::to_string(relay - 1);
}

ValueForm RelayStatesForm(int relay)
{
    // Relay 5 expects '4' first; the second character is the enrolled flag and, like the rest,
    // must be a hexadecimal digit.
    const char number = static_cast<char>('0' + relay - 1);
    return [number](const std::string& value) {
        return value.size() == 2 + 2 * kStateBytes && value[0] == number && HexFrom(value, 2);
    };
}

RelayStates ReadRelayStates(const std::string& value)
{
    RelayStates states;
    // Enrolled only when the flag is exactly '1'.
    states.enrolled = value.size() > 1 && value[1] == '1';
    for (std::size_t i = 0; i < states.bytes.size() && 2 + 2 * i + 2 <= value.size(); ++i)
        states.bytes[i] = ByteAt(value, 2 + 2 * i);
    return states;
}

std::string RelayStatesWrite(int relay, const std::array<int, kStateBytes>& reactions)
{
    std::string command = RelayStatesQuery(relay) + "=";
    for (int reaction : reactions)
        command += WriteHex(ReactionCode(reaction), 2);
    return command;
}

ValueForm RelayPartitionsForm()
{
    return HexForm(2 * kRelays);
}

std::optional<int> RelayPartitionIndex(const std::string& value, int relay)
{
    if (!ValidRelay(relay) || value.size() < static_cast<std::size_t>(2 * relay))
        return std::nullopt;
    // Relay u owns the two digits at 2(u-1): for relay 2 and an answer starting 0103, it reads 03
    // and gives index 3, provided that is below kRelayPartitions.
    const auto byte = ReadHex(std::string_view(value).substr(static_cast<std::size_t>(2 * (relay - 1)), 2));
    if (!byte)
        return std::nullopt;
    const int index = static_cast<int>(*byte & 0x0F);
    if (index >= kRelayPartitions)
        return std::nullopt;
    return index;
}

std::string RelayPartitionWrite(int relay, int partitionIndex)
{
    // Two hexadecimal digits: relay 1 with index 2 sends "+dz0=02".
    return "+dz" + std::to_string(relay - 1) + "=" + WriteHex(static_cast<std::uint32_t>(partitionIndex), 2);
}

} // namespace nvx
