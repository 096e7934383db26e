// The blocks a transfer sends, four 16-byte rows each, from an embedded image or from the rows of
// a checked firmware file, and the progress totals of the two ways. Pure, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/FirmwareFile.h"

namespace nvx {

struct FirmwareBlock {
    std::uint16_t number = 0; // image: index of the first data line from 0; file: first row's key
    std::string data;         // hexadecimal digits of the rows, as stored
};

// Image lines (header first): each block takes the data digits of the next four lines that exist.
std::vector<FirmwareBlock> ImageBlocks(const std::vector<std::string>& imageLines);
// File rows: a row past the last contributes 16 bytes FF.
std::vector<FirmwareBlock> FileBlocks(const std::vector<FirmwareRow>& rows);

// Blocks plus the steps of the wait after the commit (150 ms each).
inline constexpr int kImageWaitMs = 45300;
inline constexpr int kFileWaitMs = 15000;
inline constexpr int kWaitStepMs = 150;
inline int ImageProgressTotal(std::size_t imageLineCount)
{
    return static_cast<int>(imageLineCount > 0 ? (imageLineCount - 1) / 4 : 0) + 303;
}
inline int FileProgressTotal(std::size_t blockCount)
{
    return static_cast<int>(blockCount) + 102;
}

} // namespace nvx
