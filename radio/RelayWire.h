// How the radio relays travel on the wire: the thirteen reactions and their codes, the thirty
// partition events that key the reaction table, the "+dr" rows, the "+df" states and the "+dz"
// partitions, each with the form its reader expects. Pure functions, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/RelayReactionTable.h"
#include "device/ValueForm.h"

namespace nvx {

inline constexpr int kRelays = 5;
inline constexpr int kRelayOutputs = 6;
inline constexpr int kRelayPartitions = 6;
inline constexpr int kRelayEvents = 5; // arming, disarming, alarm, entry delay, exit delay
inline constexpr int kRelayStates = 3; // current, link lost, power restored
inline constexpr int kReactions = 13;
inline constexpr int kNoReaction = 12;    // "Нет реакции"
inline constexpr int kStateReactions = 5; // a state cell offers the first five reactions
inline constexpr int kStateBytes = kRelayOutputs * kRelayStates;

// The legend text of a reaction index 0..12; empty for another index.
std::string_view ReactionLegend(int reaction);
// The wire code of a reaction index (12 gives FF); FF for an index outside 0..12.
std::uint8_t ReactionCode(int reaction);
// The reaction a code stands for; a code not in the table is reaction 0.
int ReactionOfCode(std::uint8_t code);
// The reaction a state byte shows: only its low digit is read, as a code of its own.
int ReactionOfStateByte(std::uint8_t byte);

// Table row of event k (1..5: arming, disarming, alarm, entry delay, exit delay) of partition p.
constexpr int RelayRow(int event, int partition)
{
    return (event - 1) * kRelayPartitions + partition - 1;
}
// Byte of output r (1..6) of relay u (1..5) within a row.
constexpr int RelayByte(int relay, int output)
{
    return (relay - 1) * kRelayOutputs + output - 1;
}
// The panel's code of a table row's event (row 0 is 02E6, arming of partition 1).
int RelayEventCode(int row);
// What the log says before a row's exchange: its event name.
std::string RelayEventName(int row);

// "+dr" + the row's code as four hexadecimal digits.
std::string RelayRowQuery(int row);
// The answer to it: the code echoed, then 30 bytes as 60 hexadecimal digits.
ValueForm RelayRowForm(int row);
// The bytes of an answer of that form.
RelayReactionTable::Row RelayRowBytes(const std::string& value);
// "+drEEEE=" + the row's 30 bytes as 60 hexadecimal digits.
std::string RelayRowWrite(int row, const RelayReactionTable::Row& bytes);

// A relay's "+df" answer: its number u0, "1" when enrolled, then 18 state bytes (current, link
// lost, power restored, each for outputs 1..6).
struct RelayStates {
    bool enrolled = false;
    std::array<std::uint8_t, kStateBytes> bytes{};
};
std::string RelayStatesQuery(int relay);
ValueForm RelayStatesForm(int relay);
RelayStates ReadRelayStates(const std::string& value);
// "+df" + u0 + "=" + 36 hexadecimal digits: the codes of the state reactions, state j of output r
// at (j - 1) * 6 + r - 1.
std::string RelayStatesWrite(int relay, const std::array<int, kStateBytes>& reactions);

// "+dz": one byte per relay, the low four bits its loop's partition index 0..5.
inline constexpr const char* kRelayPartitionsQuery = "+dz";
ValueForm RelayPartitionsForm();
// The partition index of relay u in a value of that form; nothing when it names no partition.
std::optional<int> RelayPartitionIndex(const std::string& value, int relay);
// "+dz" + (u - 1) + "=" + the index as two hexadecimal digits.
std::string RelayPartitionWrite(int relay, int partitionIndex);

} // namespace nvx
