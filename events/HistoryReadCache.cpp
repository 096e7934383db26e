/*
 * Keeps the records read in a connection in display order under one mutex. held_ mirrors which
 * numbers entries_ contains, so a miss costs no search. BeginRead fixes where the coming read's
 * inserts go.
 */
#include "events/HistoryReadCache.h"

#include <algorithm>

namespace nvx {

void HistoryReadCache::BeginRead(InsertMode mode)
{
    std::lock_guard lock(mutex_);
    mode_ = mode;
    endAtStart_ = entries_.size();
}

void HistoryReadCache::Insert(std::uint16_t number, std::optional<std::string> record)
{
    std::lock_guard lock(mutex_);
    // A repeated number keeps its entry: a record replaces what was there, while a repeated
    // failure changes nothing.
    if (held_.test(number)) {
        if (record)
            std::find_if(entries_.begin(), entries_.end(), [number](const Entry& e) {
                return e.number == number;
            })->record = std::move(record);
        return;
    }
    held_.set(number);
    // A clear while the read runs leaves fewer entries than there were when it began.
    const std::size_t at = mode_ == InsertMode::Front ? 0 : std::min(endAtStart_, entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{number, std::move(record)});
}

std::optional<std::string> HistoryReadCache::Find(std::uint16_t number) const
{
    std::lock_guard lock(mutex_);
    if (!held_.test(number))
        return std::nullopt;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [number](const Entry& e) { return e.number == number; });
    if (found == entries_.end())
        return std::nullopt;
    return found->record;
}

void HistoryReadCache::Clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    held_.reset();
    endAtStart_ = 0;
}

std::size_t HistoryReadCache::Size() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::vector<HistoryReadCache::Entry> HistoryReadCache::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

} // namespace nvx
