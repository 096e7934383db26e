#include <gtest/gtest.h>

#include "HexRecords.h"
#include "firmware/FirmwareBlocks.h"
#include "firmware/FirmwareFile.h"

using namespace nvx;
using namespace nvx::test;

namespace {

std::string Rows(int count, std::uint16_t from = 0)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += DataRecord(static_cast<std::uint16_t>(from + i * 16));
    return text;
}

const std::string kEnd = HexRecord(1, 0, {});

} // namespace

TEST(ParseFirmwareFile, FiveRowsGiveTwoBlocksTheSecondPaddedWithFF)
{
    FirmwareFileRows parsed = ParseFirmwareFile(Rows(5) + kEnd);
    ASSERT_TRUE(parsed.Accepted()) << parsed.error;
    ASSERT_EQ(parsed.rows.size(), 5u);
    EXPECT_EQ(RowKeyText(parsed.rows[4]), "0004");
    EXPECT_EQ(RowByteText(parsed.rows[4], 15), "4F");

    const auto blocks = FileBlocks(parsed.rows);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].number, 0);
    EXPECT_EQ(blocks[1].number, 4);
    EXPECT_EQ(blocks[1].data.substr(0, 32), "404142434445464748494A4B4C4D4E4F");
    EXPECT_EQ(blocks[1].data.substr(32), std::string(96, 'F'));
}

TEST(ParseFirmwareFile, PlacesDataByAddress)
{
    const struct {
        const char* name;
        std::string text;
        std::size_t rows;
        std::vector<std::pair<std::size_t, std::string>> expected; // row, its 32 digits
    } cases[] = {
        {"two half lines fill one row",
         DataRecord(0x0000, 8) + DataRecord(0x0008, 8),
         1,
         {{0, "000102030405060708090A0B0C0D0E0F"}}},
        {"unaligned lines",
         DataRecord(0x0000, 4) + DataRecord(0x0004, 16) + DataRecord(0x0014, 12),
         2,
         {{0, "000102030405060708090A0B0C0D0E0F"}, {1, "101112131415161718191A1B1C1D1E1F"}}},
        {"a short last row is padded",
         DataRecord(0x0000, 16) + DataRecord(0x0010, 3),
         2,
         {{1, "101112FFFFFFFFFFFFFFFFFFFFFFFFFF"}}},
        {"keys run past 0FFF with a linear address record",
         Rows(0x1000) + HexRecord(4, 0, {0x00, 0x01}) + DataRecord(0x0000),
         0x1001,
         {{0x0FFF, "F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"}, {0x1000, "000102030405060708090A0B0C0D0E0F"}}},
        {"a segment address record agrees with what follows",
         HexRecord(2, 0, {0x00, 0x00}) + DataRecord(0x0000) + HexRecord(2, 0, {0x00, 0x01}) +
             DataRecord(0x0000),
         2,
         {{1, "000102030405060708090A0B0C0D0E0F"}}},
        {"the end record ends the file", DataRecord(0x0000) + kEnd + "garbage\r\n", 1, {}},
    };
    for (const auto& c : cases) {
        FirmwareFileRows parsed = ParseFirmwareFile(c.text);
        ASSERT_TRUE(parsed.Accepted()) << c.name << ": " << parsed.error;
        ASSERT_EQ(parsed.rows.size(), c.rows) << c.name;
        for (const auto& [row, digits] : c.expected) {
            std::string got;
            for (int column = 0; column < 16; ++column)
                got += RowByteText(parsed.rows[row], column);
            EXPECT_EQ(got, digits) << c.name << " row " << row;
            EXPECT_EQ(parsed.rows[row].key, row) << c.name;
        }
    }
}

TEST(ParseFirmwareFile, RefusesADamagedFileNamingTheLine)
{
    std::string badSum = DataRecord(0x0010);
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    std::string shortLine = DataRecord(0x0010);
    shortLine.erase(20, 2);
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"wrong checksum", DataRecord(0) + badSum, "строка 2: неверная контрольная сумма"},
        {"byte count disagrees", DataRecord(0) + shortLine, "строка 2: длина строки"},
        {"record type 03", DataRecord(0) + HexRecord(3, 0, {0, 0, 0, 0}),
         "строка 2: неподдерживаемый тип записи 03"},
        {"record type 05", DataRecord(0) + HexRecord(5, 0, {0, 0, 0, 0}),
         "строка 2: неподдерживаемый тип записи 05"},
        {"address jump 0FF0 to 2000", Rows(0x100) + DataRecord(0x2000), "строка 257: пропуск в адресах"},
        {"data not from address 0", DataRecord(0x0010), "строка 1: пропуск в адресах"},
        {"overlap", DataRecord(0) + DataRecord(0x0008), "строка 2: данные перекрывают"},
        {"past the last key", HexRecord(4, 0, {0x00, 0x10}) + DataRecord(0), "строка 2: прошивка больше"},
        {"not a record", DataRecord(0) + "hello\r\n", "строка 2: строка не начинается"},
        {"not hexadecimal", DataRecord(0) + ":10001000ZZ\r\n", "строка 2: строка не является записью HEX"},
        {"bad address record", DataRecord(0) + HexRecord(4, 0, {0x00}),
         "строка 2: неверная запись расширенного"},
        {"no data", kEnd, "нет данных прошивки"},
        {"empty file", "", "нет данных прошивки"},
    };
    for (const auto& c : cases) {
        FirmwareFileRows parsed = ParseFirmwareFile(c.text);
        EXPECT_FALSE(parsed.Accepted()) << c.name;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.name << ": " << parsed.error;
        EXPECT_TRUE(parsed.rows.empty()) << c.name;
    }
}
