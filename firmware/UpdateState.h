// The block and commit commands of a firmware transfer and the check state they carry: the block
// selector and the four XOR accumulators that the commit sends. Pure, any thread; one transfer
// owns one state at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nvx {

class UpdateState {
public:
    // Every transfer starts here, so checks left by a failed one never reach a later commit.
    void Reset() { *this = UpdateState(); }

    // "+W" + block number + ":" + 128 hexadecimal digits + ":" + XOR, adding the XOR into the
    // accumulator of the current selector and advancing it. `data` is 128 hexadecimal digits.
    std::string BlockCommand(std::uint16_t blockNumber, std::string_view data);
    // "+EE" + A B C D.
    std::string CommitCommand() const;

    int Selector() const { return selector_; }
    const std::array<std::uint8_t, 4>& Accumulators() const { return accumulators_; }

private:
    int selector_ = 1; // 1..8; 1 and 2 feed A, 3 and 4 B, 5 and 6 C, 7 and 8 D
    std::array<std::uint8_t, 4> accumulators_{};
};

// XOR of the bytes written as pairs of hexadecimal digits.
std::uint8_t XorOfHexBytes(std::string_view hex);

} // namespace nvx
