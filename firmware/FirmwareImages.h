// The firmware images the program carries for the alarm panel: their identity from the header,
// whether an update is offered to a panel, which image a panel receives, and the images' text
// generator (the images stand for the maker's enciphered firmware; we never interpret the bytes).
// Pure functions, any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nvx {

inline constexpr int kFirmwareImageCount = 3;
inline constexpr int kPanelDeviceType = 10;

struct FirmwareIdentity {
    int deviceType = -1;
    int firmwareVersion = -1;
    std::string suffix;
};

// "VER 14.010.046kl" gives type 10, version 46, suffix "kl"; a header without a version gives -1s.
FirmwareIdentity ImageIdentity(std::string_view header);

enum class UpdateOffer {
    NotAPanel, // nothing happens at all
    Offered,
    NotRequired, // "Перепрошивка не требуется"
};

UpdateOffer UpdateOffered(const FirmwareIdentity& available, int deviceType, int firmwareVersion);

// Image 1, 2 or 3 for the connection's selectors, 0 for none.
int SelectImage(int processorSelector, int boardSelector, int dkSelector);

// The three images as lists of lines (header first); an image whose text is missing stays empty.
struct FirmwareImages {
    std::vector<std::string> lines[kFirmwareImageCount];
    FirmwareIdentity available; // image 1's identity

    const std::vector<std::string>& Image(int number) const { return lines[number - 1]; }
};

// `imageText(n)` gives the stored text of image n (1..3), empty when it cannot be loaded.
FirmwareImages LoadImages(const std::function<std::string(int)>& imageText);

// Data lines of each image as the panel's build ships them.
inline constexpr int kImageDataLines[kFirmwareImageCount] = {7856, 7864, 7848};
inline constexpr const char* kImageHeader = "VER 14.010.046kl";

// A deterministic image text: the header, `dataLines` Intel HEX data lines of 16 bytes from
// address 0, no end record, CR LF line ends. `seed` varies the bytes between images.
std::string GenerateImageText(const std::string& header, int dataLines, unsigned seed);

} // namespace nvx
