// The exchanges the relay pages share: fetching the reaction table and the relays' states, showing
// the table on a relay page, merging the five pages into the table and writing it. The merge itself
// is a pure function; the rest runs on the link thread.
#pragma once

#include <functional>
#include <string>

#include "core/FormModel.h"
#include "device/RelayReactionTable.h"

namespace nvx {

class TDevVeltra;
class TFormRadioReleAll;
class TformRadioRele;

// Every row reset to FF, then "+dr" + event for each of the 30 rows, each logged by its event
// name first. A row not read cleanly stays unread (and FF); the fetch mark is cleared only when
// every row came. Ends at once on an abort.
void FetchRelayTable(TDevVeltra& device);

// "+df" for each relay (indicators, buttons and, for an enrolled relay, its page's state cells),
// then "+dz" (each page's partition list).
void FetchRelayStates(TDevVeltra& device, TFormRadioReleAll& list);
// The "+dz" part alone.
void FetchRelayPartitions(TDevVeltra& device, TFormRadioReleAll& list);

// The held table's rows into the event cells of a relay page; the cells of a row not read keep
// their reaction and are marked failed.
void ShowRelayTable(TDevVeltra& device, TformRadioRele& page);

// The reaction index of output r (1..6) of relay u (1..5) for table row `row`.
using RelayCellReader = std::function<int(int relay, int row, int output)>;
// Each relay's cells into the table: "Нет реакции" travels as the marker FE through the merge and
// reaches the table as FF; a cell outside the reactions leaves the table's byte as it was.
void MergeRelayPages(RelayReactionTable& table, const RelayCellReader& reactionOf);

// Merges the five pages and sends the 30 rows, then the five partitions. A refused or unanswered
// row is logged with its event and its cells are marked failed; the others still go.
void WriteRelayTable(TDevVeltra& device, TFormRadioReleAll& list);

// A write the panel must accept: "ERR" or no answer is a failure, noted for the page's report
// and marked on `mark`.
bool SendAccepted(TDevVeltra& device, const std::string& command, const ControlRef& mark = {});

} // namespace nvx
