#include <gtest/gtest.h>

#include "core/TextLines.h"
#include "firmware/FirmwareBlocks.h"
#include "firmware/FirmwareImages.h"

using namespace nvx;

TEST(ImageIdentity, ReadsTypeVersionAndSuffixOrNothing)
{
    const struct {
        const char* header;
        int type;
        int version;
        const char* suffix;
    } cases[] = {
        {"VER 14.010.046kl", 10, 46, "kl"},
        {"VER 14.010.047", 10, 47, ""},
        {"VER 14.10", -1, -1, ""},
        {"", -1, -1, ""},
    };
    for (const auto& c : cases) {
        FirmwareIdentity id = ImageIdentity(c.header);
        EXPECT_EQ(id.deviceType, c.type) << c.header;
        EXPECT_EQ(id.firmwareVersion, c.version) << c.header;
        EXPECT_EQ(id.suffix, c.suffix) << c.header;
    }
}

TEST(UpdateOffered, ComparesThePanelWithImageOne)
{
    const FirmwareIdentity image = ImageIdentity("VER 14.010.046kl");
    const struct {
        int type;
        int version;
        UpdateOffer offer;
    } cases[] = {
        {10, 45, UpdateOffer::Offered},     {10, 46, UpdateOffer::Offered},
        {10, 47, UpdateOffer::NotRequired}, {10, 18, UpdateOffer::NotRequired},
        {3, 40, UpdateOffer::NotAPanel},    {5, 10, UpdateOffer::NotAPanel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateOffered(image, c.type, c.version), c.offer) << c.type << "." << c.version;
    // An image without identity is never offered.
    EXPECT_EQ(UpdateOffered(FirmwareIdentity{}, 10, 0), UpdateOffer::NotRequired);
    // A newer device type offers whatever the version.
    EXPECT_EQ(UpdateOffered(ImageIdentity("VER 14.011.001"), 10, 99), UpdateOffer::Offered);
}

TEST(SelectImage, FollowsTheSelectorTable)
{
    const struct {
        int processor, board, dk, image;
    } cases[] = {
        {1, 1, 1, 1}, {1, 2, 2, 1}, {2, 1, 2, 2}, {2, 2, 1, 2},
        {2, 2, 2, 3}, {2, 3, 1, 0}, {3, 1, 1, 0}, {2, 2, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectImage(c.processor, c.board, c.dk), c.image) << c.processor << c.board << c.dk;
}

TEST(GeneratedImage, HasTheShippedFormAndIsReproducible)
{
    const std::string text = GenerateImageText(kImageHeader, kImageDataLines[0], 1);
    EXPECT_EQ(text, GenerateImageText(kImageHeader, kImageDataLines[0], 1));
    EXPECT_NE(text, GenerateImageText(kImageHeader, kImageDataLines[0], 2));
    EXPECT_EQ(text.find('\n'), text.find('\r') + 1);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 7857u);
    EXPECT_EQ(lines[0], "VER 14.010.046kl");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.size(), 43u) << i;
        ASSERT_EQ(line.substr(0, 3), ":10");
        ASSERT_EQ(std::stoul(line.substr(3, 4), nullptr, 16), ((i - 1) * 16) & 0xFFFF) << i;
        ASSERT_EQ(line.substr(7, 2), "00");
        unsigned sum = 0;
        for (std::size_t p = 1; p < line.size(); p += 2)
            sum += static_cast<unsigned>(std::stoul(line.substr(p, 2), nullptr, 16));
        ASSERT_EQ(sum % 256, 0u) << "checksum of line " << i;
        ASSERT_EQ(line.find_first_of("abcdef"), std::string::npos);
    }
}

TEST(LoadImages, TakesTheIdentityOfImageOneAndLeavesMissingImagesEmpty)
{
    FirmwareImages images = LoadImages([](int n) {
        return n == 2 ? std::string() : GenerateImageText(n == 1 ? kImageHeader : "VER 14.010.050", 8, n);
    });
    EXPECT_EQ(images.Image(1).size(), 9u);
    EXPECT_TRUE(images.Image(2).empty());
    EXPECT_EQ(images.available.firmwareVersion, 46);

    FirmwareImages none = LoadImages([](int) { return std::string(); });
    EXPECT_EQ(none.available.deviceType, -1);
}

TEST(ImageBlocks, NumbersBlocksByTheirFirstLineAndTakesOnlyTheData)
{
    const auto lines = SplitLines(GenerateImageText(kImageHeader, 7856, 1));
    const auto blocks = ImageBlocks(lines);
    ASSERT_EQ(blocks.size(), 1964u);
    EXPECT_EQ(blocks[0].number, 0);
    EXPECT_EQ(blocks[1].number, 4);
    EXPECT_EQ(blocks.back().number, 0x1EAC);
    EXPECT_EQ(ImageProgressTotal(lines.size()), 1964 + 303);
    for (const auto& block : blocks)
        ASSERT_EQ(block.data.size(), 128u);
    EXPECT_EQ(blocks[0].data, lines[1].substr(9, 32) + lines[2].substr(9, 32) + lines[3].substr(9, 32) +
                                  lines[4].substr(9, 32));
}
