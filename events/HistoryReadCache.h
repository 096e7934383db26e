// Every history record read during a connection, by record number, newest first as long as the
// pages read join up; a record that could not be read keeps its place, marked, and is asked for again. The link thread fills it while it reads; the interface thread clears it and the
// export of all records read takes a copy. Any thread: one lock guards it.
#pragma once

#include <bitset>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nvx {

class HistoryReadCache {
public:
    struct Entry {
        std::uint16_t number;
        std::optional<std::string> record; // nothing: the read failed
    };

    // Where the records of the read that starts now go: each to the front (a newer page), or all at the
    // place the end had when the read began (an older page), so the whole stays newest first.
    enum class InsertMode { Front, End };

    void BeginRead(InsertMode mode);
    // A number already held keeps its place: a record read at last replaces its failure there.
    void Insert(std::uint16_t number, std::optional<std::string> record);
    // Only a record that was read; a failed one is to be read again.
    std::optional<std::string> Find(std::uint16_t number) const;
    void Clear();
    std::size_t Size() const;
    std::vector<Entry> Snapshot() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::bitset<65536> held_; // spares a whole log's read a search per record
    InsertMode mode_ = InsertMode::Front;
    std::size_t endAtStart_ = 0;
};

} // namespace nvx
