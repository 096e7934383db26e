/*
 * Builds block and commit commands, folding each block's XOR into one of four accumulators chosen
 * by a selector that cycles through 1..8.
 */
#include "firmware/UpdateState.h"

#include "core/NumberText.h"

namespace nvx {

std::uint8_t XorOfHexBytes(std::string_view hex)
{
    std::uint8_t x = 0;
    // A pair ReadHex rejects counts as 0, and an odd last digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        x ^= static_cast<std::uint8_t>(ReadHex(hex.substr(i, 2)).value_or(0));
    return x;
}

std::string UpdateState::BlockCommand(std::uint16_t blockNumber, std::string_view data)
{
    const std::uint8_t x = XorOfHexBytes(data);
    // Selector 3 or 4 feeds index 1; after 8, 8 % 8 + 1 wraps back to 1.
    accumulators_[static_cast<std::size_t>((selector_ - 1) / 2)] ^= x;
    selector_ = selector_ % 8 + 1;
    return "+W" + WriteHex(blockNumber, 4) + ":" + std::string(data) + ":" + WriteHex(x, 2);
}

std::string UpdateState::CommitCommand() const
{
    std::string command = "+EE";
    for (std::uint8_t a : accumulators_)
        command += WriteHex(a, 2);
    return command;
}

} // namespace nvx
