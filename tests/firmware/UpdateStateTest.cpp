/*
 * Checks the text UpdateState builds: a block command with the block number, the data and the XOR
 * of its bytes, and a commit whose four XOR accumulators take the blocks in pairs and are cleared
 * by Reset.
 */
#include <gtest/gtest.h>

#include "core/NumberText.h"
#include "firmware/UpdateState.h"

using namespace nvx;

namespace {

// 64 bytes whose XOR is `x`: the first byte x, the rest 0.
std::string DataWithXor(std::uint8_t x)
{
    return WriteHex(x, 2) + std::string(126, '0');
}

} // namespace

TEST(UpdateState, BlockCommandCarriesNumberDataAndXor)
{
    UpdateState state;
    const std::string data = "0102" + std::string(124, 'F');
    // Data 01, 02, then 62 bytes of FF: the FF bytes cancel in pairs, so the XOR is 01 ^ 02 = 03.
    EXPECT_EQ(state.BlockCommand(0x1EAC, data), "+W1EAC:" + data + ":03");
}

TEST(UpdateState, BlocksFeedTheAccumulatorsInPairsThroughTheSelector)
{
    UpdateState state;
    // Blocks 0, 1, 8, 9 -> A; 2, 3 -> B; 4, 5 -> C; 6, 7 -> D.
    const std::uint8_t xors[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x11, 0x22};
    for (std::size_t k = 0; k < std::size(xors); ++k)
        state.BlockCommand(static_cast<std::uint16_t>(k * 4), DataWithXor(xors[k]));
    EXPECT_EQ(state.Selector(), 3);
    EXPECT_EQ(state.CommitCommand(), "+EE" + WriteHex(0x01 ^ 0x02 ^ 0x11 ^ 0x22, 2) + "0C30C0");

    state.Reset();
    EXPECT_EQ(state.CommitCommand(), "+EE00000000");
    EXPECT_EQ(state.Selector(), 1);
}
