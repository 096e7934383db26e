// What the pages hold compared with a settings profile, key by key in the profile's own form (the
// keys the page stores write), with each field named as its page shows it. The window and the
// companion both use it, for a compare with a profile and for reading back what was written.
// Interface thread.
#pragma once

#include <string>
#include <vector>

#include "core/IniFile.h"
#include "pages/fIn.h"

namespace nvx {

struct FieldDifference {
    int pageId = 0;
    std::string page;         // the page's caption
    std::string key;          // the profile key (the control's name)
    std::string field;        // the field's caption as the page shows it
    std::string panelValue;   // as the page shows it: item text, "да"/"нет", text
    std::string profileValue; // likewise; kMissingValue when the profile lacks the key
    // A page write does not send this field as the page shows it: which radio slots are enrolled
    // (enrolment and deletion are commands of their own), flags the write sends fixed.
    bool notSent = false;
};

// A page whose values were not all read cleanly: none of its fields counts as equal or different.
struct UnreadPage {
    int pageId = 0;
    std::string page;
    std::vector<std::string> fields; // captions of the fields that failed; empty: the page was not read
};

struct Comparison {
    std::vector<FieldDifference> differences;
    std::vector<UnreadPage> unread;

    bool Equal() const { return differences.empty() && unread.empty(); }
    // Pages with a difference a page write can mend, or not fully read, in the order given.
    std::vector<int> PagesToWrite(const std::vector<int>& order) const;
};

inline constexpr const char* kMissingValue = "(нет в файле)";

// Pages a compare can read: a profile keeps their settings, a page write sends them, and reading
// them changes nothing in the panel. In the order read all visits them.
const std::vector<int>& ComparablePages();
bool IsComparable(int pageId);

// The pages one page write sends: the partitions page takes the radio sensors, wired loops and
// codes along, the wired loops page the codes.
std::vector<int> PagesAPageWriteSends(int pageId);

// The colour that marks a field differing from the profile, beside the exchange's blue and red.
inline constexpr const char* kDifferenceColour = "clFuchsia";
// Marks the differing fields on their pages.
void MarkDifferences(const std::vector<TformIncl*>& pages, const Comparison& comparison);

// The pages' settings as the profile store writes them, in a file that is never saved: the keys a
// compare looks at, without readings of the moment, states, mirrored views and action buttons.
IniFile StateOf(const std::vector<TformIncl*>& pages);

enum class Compared {
    Everything, // a compare with a profile
    WhatIsSent, // a read-back after a write: fields the write does not send are left out
};

// Compares the pages in `compared` (identifiers, in that order) with `expected`. `read` lists the
// pages whose read ran to its end; a page not among them, or with a control marked failed, is
// unread as a whole.
Comparison ComparePages(const std::vector<TformIncl*>& pages, const std::vector<int>& compared,
                        const std::vector<int>& read, const IniFile& expected,
                        Compared what = Compared::Everything);

// The caption a page shows for the control (or profile key) `key`; the key itself when the page
// shows none.
std::string FieldCaption(const FormModel& form, const std::string& key);

// The names of the page's controls that the last exchange marked failed.
std::vector<std::string> FailedFields(const FormModel& form);

} // namespace nvx
