// A firmware file chosen by the user (Intel HEX text) checked whole and turned into rows of 16
// bytes keyed by address / 16, the form the file update sends. Pure functions, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nvx {

struct FirmwareRow {
    std::uint16_t key = 0;                // address / 16
    std::array<std::uint8_t, 16> bytes{}; // bytes the file leaves out of the last row are FF
};

struct FirmwareFileRows {
    std::vector<FirmwareRow> rows; // consecutive keys from 0000; empty when refused
    std::string error;             // the refusal, in Russian, naming the line; empty when accepted

    bool Accepted() const { return error.empty(); }
};

// The whole text is checked before anything is kept: every line's byte count and checksum, data
// records placed by address, extended address records (02, 04), the end record (01). Any other
// record, a gap, an overlap, data past the keys a block number carries, or no data refuses it.
FirmwareFileRows ParseFirmwareFile(std::string_view text);

// The row's key and 16 bytes as the grid shows them: "0001" and two upper-case digits a byte.
std::string RowKeyText(const FirmwareRow& row);
std::string RowByteText(const FirmwareRow& row, int column); // column 0..15

} // namespace nvx
