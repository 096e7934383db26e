// Builds Intel HEX lines with valid checksums for the firmware tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/NumberText.h"

namespace nvx::test {

inline std::string HexRecord(int type, std::uint16_t address, const std::vector<std::uint8_t>& data)
{
    std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
    std::string line = ":" + WriteHex(static_cast<std::uint32_t>(data.size()), 2) + WriteHex(address, 4) +
                       WriteHex(static_cast<std::uint32_t>(type), 2);
    for (std::uint8_t b : data) {
        line += WriteHex(b, 2);
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return line + WriteHex(static_cast<std::uint8_t>(0x100 - sum), 2) + "\r\n";
}

// 16 bytes whose values show their address: low byte of (address + i).
inline std::string DataRecord(std::uint16_t address, int count = 16)
{
    std::vector<std::uint8_t> data;
    for (int i = 0; i < count; ++i)
        data.push_back(static_cast<std::uint8_t>(address + i));
    return HexRecord(0, address, data);
}

} // namespace nvx::test
