/*
 * Moves the relay reaction table and the relays' states between the panel and the relay pages.
 * Reads fill device.relayTable or post values into page controls through the device's queue,
 * marking each cell pending, failed or confirmed. Writes first merge the pages into that same
 * table and then send it row by row. The fetch and write loops over rows and relays check Stopped
 * before each exchange, so an abort leaves the remaining ones untouched. Rows run with the
 * partition varying fastest; EventOf and PartitionOf split a row into its 1-based event and
 * partition.
 */
#include "radio/RelayTableExchange.h"

#include "device/DevVeltra.h"
#include "pages/CheckedExchange.h"
#include "radio/RelayWire.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"

namespace nvx {

namespace {

constexpr std::uint8_t kNoReactionMarker = 0xFE;
constexpr const char* kFailedColour = "clRed";

bool Stopped(TDevVeltra& device)
{
    return device.abortState || device.LinkStopping();
}

// With six partitions per event, row 7 is event 2, partition 2.
int EventOf(int row)
{
    return row / kRelayPartitions + 1;
}
int PartitionOf(int row)
{
    return row % kRelayPartitions + 1;
}

// A failed row's cells go red; a row that came through clears a red mark an earlier failure left.
void MarkRowCells(TDevVeltra& device, TformRadioRele& page, int row, bool failed)
{
    // Only cells still painted kFailedColour are set back to pending, so a row that came through
    // leaves confirmed or pending cells as they are.
    for (int output = 1; output <= kRelayOutputs; ++output) {
        const ControlRef cell{&page.Form(),
                              TformRadioRele::EventCellName(output, PartitionOf(row), EventOf(row))};
        if (failed)
            device.MarkFailed(cell);
        else if (page.Form().get(cell.name).color == kFailedColour)
            device.MarkPending(cell);
    }
}

void ApplyStates(TDevVeltra& device, TFormRadioReleAll& list, int relay, const RelayStates& states)
{
    TOutArray& queue = device.Queue();
    const ControlRef button{&list.Form(), TFormRadioReleAll::ButtonName(relay)};
    queue.PostText({&list.Form(), TFormRadioReleAll::IndicatorName(relay)},
                   states.enrolled ? TFormRadioReleAll::kEnrolledColour : TFormRadioReleAll::kFreeColour);
    queue.PostText(button, states.enrolled ? "captionУдалить" : "captionДобавить");
    // The tag packs relay and state: relay 3 enrolled gives 31, free gives 30.
    queue.PostText(button, "tag" + std::to_string(10 * relay + (states.enrolled ? 1 : 0)));
    TformRadioRele* page = list.RelayPage(relay);
    // State cells are posted only for an enrolled relay whose page exists; a free relay's cells
    // keep what they showed.
    if (!states.enrolled || !page)
        return;
    for (int state = 1; state <= kRelayStates; ++state)
        for (int output = 1; output <= kRelayOutputs; ++output) {
            const ControlRef cell{&page->Form(), TformRadioRele::StateCellName(output, state)};
            // With six outputs, state 2 and output 4 read byte 9, and only that byte's low four
            // bits choose the reaction.
            queue.PostInt(
                cell, ReactionOfStateByte(
                          states.bytes[static_cast<std::size_t>((state - 1) * kRelayOutputs + output - 1)]));
            device.MarkPending(cell);
        }
}

} // namespace

bool SendAccepted(TDevVeltra& device, const std::string& command, const ControlRef& mark)
{
    std::string value;
    if (QueryMarked(device, command, mark, value)) {
        device.MarkConfirmed(mark);
        return true;
    }
    // An unanswered command is noted by the exchange; a refusal is noted here.
    if (Refused(value))
        device.NoteFailed(command);
    return false;
}

void FetchRelayTable(TDevVeltra& device)
{
    RelayReactionTable& table = device.relayTable;
    table.Reset();
    bool complete = true;
    for (int row = 0; row < RelayReactionTable::kRows; ++row) {
        // An abort returns here without clearing the fetch mark, even when every row read so far
        // came.
        if (Stopped(device))
            return;
        device.Log(RelayEventName(row));
        std::string value;
        if (device.ReadValue(RelayRowQuery(row), value, RelayRowForm(row))) {
            table.RowAt(row) = RelayRowBytes(value);
            table.SetFetched(row, true);
        } else {
            complete = false;
            device.Log("Ошибка чтения события #" + std::to_string(RelayEventCode(row)));
        }
    }
    if (complete)
        table.ClearFetchMark();
}

void FetchRelayPartitions(TDevVeltra& device, TFormRadioReleAll& list)
{
    std::string value;
    // One "+dz" answer holds every relay's partition; when it is not read, each existing page's
    // partition list is marked failed instead of posted.
    const bool read = device.ReadValue(kRelayPartitionsQuery, value, RelayPartitionsForm());
    if (!read)
        device.Log("Ошибка чтения разделов радиореле");
    for (int relay = 1; relay <= kRelays; ++relay) {
        TformRadioRele* page = list.RelayPage(relay);
        if (!page)
            continue;
        const ControlRef combo{&page->Form(), TformRadioRele::kPartitionList};
        const auto index = read ? RelayPartitionIndex(value, relay) : std::nullopt;
        if (!index) {
            device.MarkFailed(combo);
            continue;
        }
        device.Queue().PostInt(combo, *index);
        device.MarkPending(combo);
    }
}

void FetchRelayStates(TDevVeltra& device, TFormRadioReleAll& list)
{
    for (int relay = 1; relay <= kRelays && !Stopped(device); ++relay) {
        std::string value;
        if (device.ReadValue(RelayStatesQuery(relay), value, RelayStatesForm(relay)))
            ApplyStates(device, list, relay, ReadRelayStates(value));
        else
            device.Log("Ошибка чтения состояния радиореле " + std::to_string(relay));
    }
    // Partitions are read only when the state loop ran to its end without a stop.
    if (!Stopped(device))
        FetchRelayPartitions(device, list);
}

void ShowRelayTable(TDevVeltra& device, TformRadioRele& page)
{
    const RelayReactionTable& table = device.relayTable;
    for (int row = 0; row < RelayReactionTable::kRows; ++row) {
        const bool fetched = table.Fetched(row);
        // RelayByte picks which byte of the row feeds each output of this page's relay; a byte
        // matching no reaction code shows as reaction 0.
        if (fetched)
            for (int output = 1; output <= kRelayOutputs; ++output)
                device.Queue().PostInt(
                    {&page.Form(), TformRadioRele::EventCellName(output, PartitionOf(row), EventOf(row))},
                    ReactionOfCode(
                        table.RowAt(row)[static_cast<std::size_t>(RelayByte(page.Relay(), output))]));
        MarkRowCells(device, page, row, !fetched);
    }
}

// Each relay goes through its own scratch copy filled with FF. The bytes of its outputs take the
// reaction's code, or FE for no reaction, while ReactionCode turns an index outside the reactions,
// such as a missing page's -1, into FF. Only non-FF bytes are then copied into the table, with FE
// becoming FF. A relay therefore never overwrites bytes it did not set, yet a chosen no reaction
// still reaches the table. A cell set to Включить writes 01.
void MergeRelayPages(RelayReactionTable& table, const RelayCellReader& reactionOf)
{
    for (int relay = 1; relay <= kRelays; ++relay) {
        std::array<RelayReactionTable::Row, RelayReactionTable::kRows> merged{};
        for (auto& row : merged)
            row.fill(RelayReactionTable::kNoReaction);
        for (int row = 0; row < RelayReactionTable::kRows; ++row)
            for (int output = 1; output <= kRelayOutputs; ++output) {
                const int reaction = reactionOf(relay, row, output);
                merged[static_cast<std::size_t>(row)][static_cast<std::size_t>(RelayByte(relay, output))] =
                    reaction == kNoReaction ? kNoReactionMarker : ReactionCode(reaction);
            }
        for (int row = 0; row < RelayReactionTable::kRows; ++row)
            for (int byte = 0; byte < RelayReactionTable::kBytes; ++byte) {
                const std::uint8_t code =
                    merged[static_cast<std::size_t>(row)][static_cast<std::size_t>(byte)];
                if (code != RelayReactionTable::kNoReaction)
                    table.RowAt(row)[static_cast<std::size_t>(byte)] =
                        code == kNoReactionMarker ? RelayReactionTable::kNoReaction : code;
            }
    }
}

void WriteRelayTable(TDevVeltra& device, TFormRadioReleAll& list)
{
    RelayReactionTable& table = device.relayTable;
    MergeRelayPages(table, [&list](int relay, int row, int output) {
        const TformRadioRele* page = list.RelayPage(relay);
        return page ? page->Reaction(TformRadioRele::EventCellName(output, PartitionOf(row), EventOf(row)))
                    : -1;
    });
    for (int row = 0; row < RelayReactionTable::kRows; ++row) {
        if (Stopped(device))
            return;
        device.Log(RelayEventName(row));
        // One write carries every relay's bytes of the row, so its outcome marks that row's cells
        // on every existing relay page.
        const bool written = SendAccepted(device, RelayRowWrite(row, table.RowAt(row)));
        if (!written)
            device.Log("Ошибка записи события #" + std::to_string(RelayEventCode(row)));
        for (int relay = 1; relay <= kRelays; ++relay)
            if (TformRadioRele* page = list.RelayPage(relay))
                MarkRowCells(device, *page, row, !written);
    }
    for (int relay = 1; relay <= kRelays && !Stopped(device); ++relay) {
        TformRadioRele* page = list.RelayPage(relay);
        const ControlRef combo =
            page ? ControlRef{&page->Form(), TformRadioRele::kPartitionList} : ControlRef{};
        // A list with no selection, a negative index, sends partition 0; a relay without a page
        // also sends 0, with an empty ControlRef as its mark.
        const int index = page ? std::max(page->Form().index(TformRadioRele::kPartitionList), 0) : 0;
        if (!SendAccepted(device, RelayPartitionWrite(relay, index), combo))
            device.Log("Ошибка при записи разделов радиореле");
    }
}

} // namespace nvx
