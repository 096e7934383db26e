// The history page's texts on strings: what the panel's answers are taken for, the text file's
// decoded lines, the rows of the export of all records read, and the order the read cache keeps.
#include <gtest/gtest.h>

#include "events/EventMessageTable.h"
#include "events/HistoryFormats.h"
#include "events/HistoryReadCache.h"

using namespace nvx;

namespace {

// 12:34:56 01/02/10, account 1234, type 18, alarm, code 130, group 01, zone 001, check digit 9.
const std::string kMessage = "1234181130010019";

// Builds a record line in the panel's layout, time, date, four flag characters and the
// sixteen-character message, separated by single spaces: 8 + 1 + 8 + 1 + 4 + 1 + 16 = 39
// characters.
std::string Record(const std::string& flags, const std::string& message)
{
    return "12:34:56 01/02/10 " + flags + " " + message;
}

// Stands in for the page's lookup of a channel's name, handed to the formatters: channel 1 answers
// "SMS" and any other channel "GPRS IP1".
std::string Channel(int channel)
{
    return channel == 1 ? "SMS" : "GPRS IP1";
}

} // namespace

TEST(HistoryFormats, PositionIsTheFourHexDigitsAfterTheFirstC)
{
    struct Case {
        const char* value;
        std::optional<std::uint16_t> position;
    };
    // The digits are read as hexadecimal: "0010" gives 16 and "00ff" gives 255; the cases show
    // that a value of fewer than 10 characters is refused even when a C and four digits are there.
    const Case cases[] = {
        {"C0010,00016", 16},
        {"12345C00ffX", 255},
        {"C0064", std::nullopt},        // shorter than 10
        {"C00640000", std::nullopt},    // 9 characters
        {"0123456789", std::nullopt},   // no C
        {"xxxxxC00G1yy", std::nullopt}, // not hexadecimal
        {"xxxxxxxxC01", std::nullopt},  // fewer than four digits after the C
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHistoryPosition(c.value), c.position) << c.value;
    // A record is asked for as "+fer" and four upper-case hexadecimal digits, padded with zeros,
    // so 10 becomes "000A".
    EXPECT_EQ(RecordCommand(0xFFF0), "+ferFFF0");
    EXPECT_EQ(RecordCommand(10), "+fer000A");
}

TEST(HistoryFormats, ARecordIsAcceptedOnlyWhenItCanBeOne)
{
    const std::string record = Record("7FFE", kMessage);
    struct Case {
        std::string value;
        std::optional<std::string> accepted;
    };
    // An accepted value is cut to its 39-character record, so trailing text after it, spaces or a
    // stray "\r", is dropped; 38 characters are one too few.
    const Case cases[] = {
        {record, record},
        {record + "  trailing", record},
        {record + "\rX", record}, // a line end broken on the way: the tail is not the record
        {"00:01:3F 01/02/10 7FFE " + kMessage, std::nullopt}, // a garbled time
        {record.substr(0, 38), std::nullopt},
        {"00:00:00 00/00/00 FFFF FFFFFFFFFFFFFFFF", std::nullopt}, // failed read
        {Record("7FFE", "123418113001001g"), std::nullopt},        // lower case
        {Record("7FFE", "1234+81130010019"), std::nullopt},        // well formed, yet no record character
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptedRecord(c.value), c.accepted) << c.value;
}

TEST(HistoryFormats, TheRecordLineHoldsNoMoreThanARecord)
{
    const std::string record = Record("7FFE", kMessage);
    struct Case {
        const char* what;
        RecordRead read;
        std::string line;
    };
    // When no record was accepted, the raw answer is cut at its first line end and then to 39
    // characters, counted as characters and not bytes: a leading "Ж" with 39 'A's keeps "Ж" and 38
    // 'A's.
    const Case cases[] = {
        {"accepted with a tail", {record, record + "\rXOK"}, record},
        {"failed-read marker", {std::nullopt, "00:00:00 00/00/00 FFFF FFFFFFFFFFFFFFFF"},
         "00:00:00 00/00/00 FFFF FFFFFFFFFFFFFFFF"},
        {"no answer", {std::nullopt, ""}, ""},
        {"garbled, with a line end", {std::nullopt, "00:01:3F 01/02\r/10"}, "00:01:3F 01/02"},
        {"garbled and too long", {std::nullopt, "00:01:3F 01/02/10 7FFE " + kMessage + "ЖЖЖ"},
         "00:01:3F 01/02/10 7FFE " + kMessage},
        {"Cyrillic counted by characters", {std::nullopt, std::string(40, 'A').replace(0, 1, "Ж")},
         "Ж" + std::string(38, 'A')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordFileLine(c.read), c.line) << c.what;
}

TEST(HistoryFormats, TextFileLineOfEachKindOfRecord)
{
    struct Case {
        const char* what;
        std::optional<std::string> record;
        std::string line;
    };
    // Each line starts with the number passed in, here 7; what follows depends on the record:
    // "Ошибка" for a failed read, the number again for an empty slot, blanks for an all-F message.
    // The group is written in decimal, so "0A" shows as 10.
    const Case cases[] = {
        {"read failed", std::nullopt, "7 Ошибка "},
        {"empty slot", "31:63:63 31/15/63 FFFF 0000000000000000", "7 7 "},
        {"no event", Record("7FFE", "FFFFFFFFFFFFFFFF"), "7   "},
        {"malformed message", Record("7FFE", "12341811300G0019"), "7 Ошибка  "},
        {"event", Record("7FFE", kMessage),
         "7 01/02/10 12:34:56 1234181130010019 1234 130 Тревога 1 001 Да Да 1:SMS;  "},
        {"restore, group 0A, wrong check digit", Record("7FFE", "12341831300A0015"),
         "7 01/02/10 12:34:56 12341831300A0015 1234 130 Восстановление 10 001 Нет Да 1:SMS;  "},
        {"qualifier neither alarm nor restore", Record("7FFE", "1234186130010014"),
         "7 01/02/10 12:34:56 1234186130010014 1234 130  1 001 Да Да 1:SMS;  "},
        {"GPRS online, not delivered", Record("FEFF", kMessage),
         "7 01/02/10 12:34:56 1234181130010019 1234 130 Тревога 1 001 Да Нет GPRS online SIM;  "},
        {"flags not hexadecimal", Record("FFFG", kMessage),
         "7 01/02/10 12:34:56 1234181130010019 1234 130 Тревога 1 001 Да "},
        {"check digit cannot be computed", Record("7FFE", "12341:1130010019"),
         "7 01/02/10 12:34:56 12341:1130010019 1234 130 Тревога 1 001 Ошибка "},
    };
    // The raw text "as received" appears in no expected line, so only the accepted record feeds a
    // text line.
    for (const Case& c : cases)
        EXPECT_EQ(HistoryTextLine(7, RecordRead{c.record, "as received"}, Channel), c.line) << c.what;
}

TEST(HistoryFormats, ExportedRowKeepsThePartitionAsReceivedAndNamesTheEvent)
{
    const TMsgFile events = LoadEventMessageTable();
    using Row = std::array<std::string, kHistoryColumnCount>;
    struct Case {
        const char* what;
        std::optional<std::string> record;
        Row row;
    };
    // Unlike the text line, the export keeps the group as the panel sent it ("0A"). The event name
    // is looked up as "1301" for an alarm and "1303" for a restore on code 130.
    const Case cases[] = {
        {"alarm over GPRS online",
         Record("FEFE", "12341811300A001F"),
         {"9", "01/02/10 12:34:56", "1234", "130", "Тревога", events.TextOf("1301"), "0A", "001",
          "12341811300A001F", "Да", "Нет", "GPRS online SIM1; 1:SMS; "}},
        {"restore",
         Record("7FFE", "1234183130010017"),
         {"9", "01/02/10 12:34:56", "1234", "130", "Восстановление", events.TextOf("1303"), "01", "001",
          "1234183130010017", "Да", "Да", "1:SMS; "}},
        {"check digit cannot be computed",
         Record("7FFE", "12341:1130010019"),
         {"9", "01/02/10 12:34:56", "Ошибка", "130", "Тревога", events.TextOf("1301"), "01", "001",
          "12341:1130010019", "", "", ""}},
        {"empty slot", "31:63:63 31/15/63 FFFF 0000000000000000", {"9"}},
        {"failed read", "00:00:00 00/00/00 FFFF FFFFFFFFFFFFFFFF", {"9"}},
        {"not read at all", std::nullopt, {"9", "", "Ошибка"}},
    };
    // Makes sure the carried table really names "1301", so that the event-name cells compared
    // below test an actual lookup.
    ASSERT_NE(events.TextOf("1301"), " "); // the carried table names burglary
    for (const Case& c : cases)
        EXPECT_EQ(ExportedRecordRow(9, c.record ? std::optional<std::string_view>(*c.record) : std::nullopt,
                                    Channel, events),
                  c.row)
            << c.what;
}

TEST(HistoryReadCache, StaysNewestFirstWhicheverWayThePagesGo)
{
    HistoryReadCache cache;
    // Lists the cached numbers in the order the cache keeps them, from Snapshot.
    auto numbers = [&] {
        std::vector<int> order;
        for (const auto& entry : cache.Snapshot())
            order.push_back(entry.number);
        return order;
    };
    // Although each read inserts its numbers in rising order, the cache ends up newest first in
    // both modes: after this Front read it holds 102, 101, 100.
    cache.BeginRead(HistoryReadCache::InsertMode::Front); // first page: 100..102
    for (int n : {100, 101, 102})
        cache.Insert(static_cast<std::uint16_t>(n), "r" + std::to_string(n));
    // In End mode each record of the read goes just after the entries that were there before the
    // read, ahead of the ones this read already added, so 97, 98, 99 end up as …100, 99, 98, 97.
    cache.BeginRead(HistoryReadCache::InsertMode::End); // back: 97..99
    for (int n : {97, 98, 99})
        cache.Insert(static_cast<std::uint16_t>(n), "r" + std::to_string(n));
    cache.BeginRead(HistoryReadCache::InsertMode::Front); // forward beyond: 103, 104
    for (int n : {103, 104})
        cache.Insert(static_cast<std::uint16_t>(n), "r" + std::to_string(n));

    EXPECT_EQ(numbers(), (std::vector<int>{104, 103, 102, 101, 100, 99, 98, 97}));
    EXPECT_EQ(cache.Find(98), "r98");
    EXPECT_EQ(cache.Find(96), std::nullopt);

    // A record that could not be read holds its place, is read again, and takes its place when read.
    cache.BeginRead(HistoryReadCache::InsertMode::End); // back: 94..96, 95 failing
    // Record 95 fails, yet it keeps a place between 96 and 94.
    for (int n : {94, 95, 96})
        cache.Insert(static_cast<std::uint16_t>(n), n == 95 ? std::nullopt : std::optional("r" + std::to_string(n)));
    cache.Insert(95, std::nullopt); // failing again changes nothing
    // A place kept for a failed record answers Find like a number never read.
    EXPECT_EQ(cache.Find(95), std::nullopt);
    cache.BeginRead(HistoryReadCache::InsertMode::Front);
    // The later read of 95, although in Front mode, fills its existing place rather than adding an
    // entry at the front, so the cache holds 11 numbers and not 12.
    cache.Insert(95, "r95");
    EXPECT_EQ(numbers(), (std::vector<int>{104, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94}));
    EXPECT_EQ(cache.Find(95), "r95");

    cache.BeginRead(HistoryReadCache::InsertMode::End);
    cache.Clear(); // "Очистить" while a read goes on
    // After Clear, an End-mode read goes on into an empty cache, and its record becomes the only
    // entry.
    cache.Insert(90, "r90");
    EXPECT_EQ(numbers(), (std::vector<int>{90}));
}
