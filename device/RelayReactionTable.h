// The reaction table of the panel's radio relays as the device object holds it between exchanges:
// 30 partition-event rows of 30 reaction bytes (byte (u - 1) * 6 + r - 1 is output r of relay u),
// which rows the last fetch read cleanly, and the mark that a new fetch is due. The rows are used
// by the link thread only; the mark may be set from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace nvx {

class RelayReactionTable {
public:
    static constexpr int kRows = 30;
    static constexpr int kBytes = 30;
    static constexpr std::uint8_t kNoReaction = 0xFF;

    using Row = std::array<std::uint8_t, kBytes>;

    // Every row FF and unread, as before a fetch.
    void Reset()
    {
        for (Row& row : rows_)
            row.fill(kNoReaction);
        fetched_.fill(false);
    }
    const Row& RowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    Row& RowAt(int row) { return rows_.at(static_cast<std::size_t>(row)); }
    bool Fetched(int row) const { return fetched_.at(static_cast<std::size_t>(row)); }
    void SetFetched(int row, bool fetched) { fetched_.at(static_cast<std::size_t>(row)) = fetched; }

    // The panel's relays changed (connection, enrolment, deletion, reset, list read): fetch again.
    void MarkForFetch() { fetchDue_ = true; }
    void ClearFetchMark() { fetchDue_ = false; }
    bool FetchDue() const { return fetchDue_; }

private:
    std::array<Row, kRows> rows_{};
    std::array<bool, kRows> fetched_{};
    std::atomic<bool> fetchDue_{true};
};

} // namespace nvx
