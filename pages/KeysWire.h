// The codes page's wire encodings and rules as pure functions: the "+k" count, the per-code
// records, the four-digit normalisation, and the clean-up before a write (duplicates dropped,
// codes in use moved to the front). Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nvx {

inline constexpr int kCodeCount = 10;

struct CodeRecord {
    std::string code = "0000";
    std::uint8_t partitions = 0;  // bit p-1 stands for partition p
    bool duress = false;

    // A code that serves no partition is not in use: the panel keeps it as "0000" without flags.
    bool InUse() const { return partitions != 0; }
    bool operator==(const CodeRecord&) const = default;
};

using CodeRecords = std::array<CodeRecord, kCodeCount>;

// "+k": hexadecimal count of the codes in use, blanks around it allowed; above ten counts as ten.
std::optional<int> DecodeCodeCount(const std::string& value);

// "+kN" answer: four digits, a separator, the partition byte in two hex digits, "1" or "0" for duress.
std::optional<CodeRecord> DecodeCodeRecord(const std::string& value);
// What "+kN=" carries: the code, the partition byte and the duress flag, without a separator.
std::string EncodeCodeRecord(const CodeRecord& record);

// Blanks become "0"; the text read as a decimal number (0 when it is none) with four digits.
std::string NormaliseCode(const std::string& text);

// Clears later duplicates of codes in use, then moves the codes in use to the front in their order.
// Returns how many are in use.
int CleanUpCodes(CodeRecords& records);

}  // namespace nvx
