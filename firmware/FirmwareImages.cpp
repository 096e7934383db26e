/*
 * Reads an image's identity from its header, decides whether a connected panel is offered an
 * update, and picks one of three images from selector values. It also loads the three image texts
 * as lines and generates deterministic Intel HEX image texts. The offered identity is taken from
 * image 1's header only.
 */
#include "firmware/FirmwareImages.h"

#include <cstdint>
#include <regex>

#include "core/NumberText.h"
#include "core/TextLines.h"

namespace nvx {

FirmwareIdentity ImageIdentity(std::string_view header)
{
    // Searches anywhere in the header; the first number group is matched but unused. For example,
    // "14.010.046kl" gives type 10 from "010" and version 46 from "046".
    static const std::regex pattern(R"((\d+)\.(\d+)\.(\d+)([a-zA-Z]*))");
    FirmwareIdentity identity;
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(header.begin(), header.end(), match, pattern))
        return identity;
    // Numbers too long for an int are no version either.
    auto type = ReadDecimal(match[2].str());
    auto version = ReadDecimal(match[3].str());
    // On either failure every field keeps its default: -1 and an empty suffix.
    if (!type || !version)
        return identity;
    identity.deviceType = static_cast<int>(*type);
    identity.firmwareVersion = static_cast<int>(*version);
    identity.suffix = match[4].str();
    return identity;
}

UpdateOffer UpdateOffered(const FirmwareIdentity& available, int deviceType, int firmwareVersion)
{
    if (deviceType != kPanelDeviceType)
        return UpdateOffer::NotAPanel;
    // Version 18 is a different product line that these images must never reach.
    if (firmwareVersion == 18)
        return UpdateOffer::NotRequired;
    // A higher device type in the image is always offered. An equal type needs a version not older
    // than the panel's, so an equal version is offered too.
    if (available.deviceType > kPanelDeviceType ||
        (available.deviceType == kPanelDeviceType && available.firmwareVersion >= firmwareVersion))
        return UpdateOffer::Offered;
    return UpdateOffer::NotRequired;
}

// Processor 1 gives image 1 whatever the others say. Under processor 2, board 1 gives image 2, and
// board 2 gives image 2 or 3 for dk 1 or 2. Any other value gives 0.
int SelectImage(int processorSelector, int boardSelector, int dkSelector)
{
    if (processorSelector == 1)
        return 1;
    if (processorSelector != 2)
        return 0;
    if (boardSelector == 1)
        return 2;
    if (boardSelector != 2)
        return 0;
    if (dkSelector == 1)
        return 2;
    if (dkSelector == 2)
        return 3;
    return 0;
}

FirmwareImages LoadImages(const std::function<std::string(int)>& imageText)
{
    FirmwareImages images;
    for (int n = 1; n <= kFirmwareImageCount; ++n)
        images.lines[n - 1] = SplitLines(imageText(n));
    // A missing image 1 leaves the identity at -1, which makes UpdateOffered answer NotRequired
    // for a panel.
    if (!images.lines[0].empty())
        images.available = ImageIdentity(images.lines[0].front());
    return images;
}

std::string GenerateImageText(const std::string& header, int dataLines, unsigned seed)
{
    std::string text = header + "\r\n";
    text.reserve(text.size() + static_cast<std::size_t>(dataLines) * 45);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int line = 0; line < dataLines; ++line) {
        const std::uint32_t address = static_cast<std::uint32_t>(line) * 16;
        std::uint8_t sum = static_cast<std::uint8_t>(16 + (address >> 8) + (address & 0xFF));
        // The address wraps after 4096 lines because no extended address record is written;
        // ImageBlocks reads only the data digits.
        text += ":10" + WriteHex(address & 0xFFFF, 4) + "00";
        for (int i = 0; i < 16; ++i) {
            // xorshift32: cheap, deterministic across compilers and platforms.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const auto byte = static_cast<std::uint8_t>(state >> 24);
            sum = static_cast<std::uint8_t>(sum + byte);
            text += WriteHex(byte, 2);
        }
        // 0x100 - sum brings the record total to 0 modulo 256; a sum of 0 casts down to 00.
        text += WriteHex(static_cast<std::uint8_t>(0x100 - sum), 2) + "\r\n";
    }
    return text;
}

} // namespace nvx
