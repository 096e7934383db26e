// Build-time tool: writes the three embedded firmware images (image1.hex .. image3.hex) into the
// folder given as its argument, so the executable carries texts made from our own bytes.
#include <fstream>
#include <iostream>
#include <string>

#include "firmware/FirmwareImages.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER\n";
        return 2;
    }
    for (int n = 1; n <= nvx::kFirmwareImageCount; ++n) {
        const std::string path = std::string(argv[1]) + "/image" + std::to_string(n) + ".hex";
        std::ofstream out(path, std::ios::binary);
        out << nvx::GenerateImageText(nvx::kImageHeader, nvx::kImageDataLines[n - 1],
                                      static_cast<unsigned>(n));
        if (!out.flush()) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
