/*
 * Emulates the panel's firmware loader, which picks "+W" block lines and "+EE" commit lines out of
 * the raw text. Blocks have to start at number 0 and go up by 4. Each block's XOR checksum is
 * folded into one of four accumulators, and a commit has to send back those four bytes as eight
 * hex digits. A successful commit clears the transfer and starts the reprogramming time; once that
 * time is over, the new version is reported.
 */
#include "PanelFirmware.h"

#include "CommandSyntax.h"

#include <cstdio>

namespace devsim {

namespace {

constexpr std::size_t kBlockDigits = 128;

std::uint8_t HexByte(const std::string& text, std::size_t at)
{
    return static_cast<std::uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
}

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

} // namespace

std::optional<Reply> PanelFirmware::handle(const std::string& line, TimePoint now)
{
    // "+WI", the mains delay of the system events, is a setting, not a block.
    if (line.starts_with("+W") && !line.starts_with("+WI"))
        return block(line.substr(2));
    if (line.starts_with("+EE"))
        return commit(line.substr(3), now);
    return std::nullopt;
}

std::optional<std::string> PanelFirmware::installedVersion(TimePoint now) const
{
    // Before a commit, or while reprogramming is still running, nothing is returned and the panel
    // reports its configured version.
    if (reprogramUntil_ && now >= *reprogramUntil_)
        return config_.newVersion;
    return std::nullopt;
}

Reply PanelFirmware::block(const std::string& body)
{
    // NNNN ":" 128 digits ":" XX
    if (body.size() != 4 + 1 + kBlockDigits + 1 + 2 || body[4] != ':' || body[5 + kBlockDigits] != ':' ||
        !IsHexOfWidth(body.substr(0, 4), 4) || !IsHexOfWidth(body.substr(5, kBlockDigits), kBlockDigits) ||
        !IsHexOfWidth(body.substr(6 + kBlockDigits), 2))
        return Reply::err();
    const auto number = static_cast<std::uint16_t>(std::stoul(body.substr(0, 4), nullptr, 16));
    std::uint8_t x = 0;
    // The checksum is the XOR of the 64 data bytes and has to equal the trailing byte.
    for (std::size_t i = 0; i < kBlockDigits; i += 2)
        x ^= HexByte(body, 5 + i);
    if (x != HexByte(body, 6 + kBlockDigits))
        return Reply::err();
    const bool repeat = lastNumber_ && number == *lastNumber_;
    // The number wraps at 16 bits, so after FFFC the next block is 0000.
    const bool next = lastNumber_ ? number == static_cast<std::uint16_t>(*lastNumber_ + 4) : number == 0;
    if (!repeat && !next)
        return Reply::err();
    // Resending the last block is accepted without changing the accumulators or the count, so a
    // retry does no harm.
    if (!repeat) {
        // Two blocks go into each accumulator in turn: blocks 0 and 1 into 0, 2 and 3 into 1, 6
        // and 7 into 3, and block 8 into 0 again.
        accumulators_[static_cast<std::size_t>(blockCount_ % 8 / 2)] ^= x;
        ++blockCount_;
        lastNumber_ = number;
    }
    const bool wrong = config_.wrongNumberFor && *config_.wrongNumberFor == number;
    // With wrongNumberFor set to 0010, that block is echoed as "0014"; Hex4 keeps the result to 16
    // bits.
    return Reply::withValue(Hex4(wrong ? number + 4u : number));
}

Reply PanelFirmware::commit(const std::string& body, TimePoint now)
{
    // A commit before any block, or one with wrong bytes, is refused and leaves the transfer as it
    // was.
    if (!IsHexOfWidth(body, 8) || blockCount_ == 0)
        return Reply::err();
    for (std::size_t i = 0; i < 4; ++i)
        if (HexByte(body, 2 * i) != accumulators_[i])
            return Reply::err();
    resetTransfer();
    ++commits_;
    reprogramUntil_ = now + config_.reprogramFor;
    return config_.commitSilent ? Reply::silent() : Reply::ok();
}

void PanelFirmware::resetTransfer()
{
    lastNumber_.reset();
    blockCount_ = 0;
    accumulators_ = {};
}

} // namespace devsim
