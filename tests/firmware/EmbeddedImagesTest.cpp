#include <gtest/gtest.h>

#include "core/TextLines.h"
#include "firmware/EmbeddedImages.h"
#include "firmware/FirmwareImages.h"

using namespace nvx;

TEST(EmbeddedImages, CarryTheThreeImagesWithTheirLineCounts)
{
    FirmwareImages images = LoadImages(EmbeddedImageText);
    for (int n = 1; n <= kFirmwareImageCount; ++n) {
        EXPECT_EQ(images.Image(n).size(), static_cast<std::size_t>(kImageDataLines[n - 1]) + 1) << n;
        EXPECT_EQ(EmbeddedImageText(n), GenerateImageText(kImageHeader, kImageDataLines[n - 1], n)) << n;
    }
    EXPECT_EQ(images.available.deviceType, 10);
    EXPECT_EQ(images.available.firmwareVersion, 46);
    EXPECT_TRUE(EmbeddedImageText(4).empty());
}
