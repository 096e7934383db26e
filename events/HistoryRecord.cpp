/*
 * Decodes the panel's fixed-width history record into the page's columns. DecodeHistoryRecord cuts
 * the time, date and flag digits by position, takes the message as the fourth blank-separated
 * piece, and lets TContactID supply the remaining fields. The kind it returns tells callers how
 * much of the row is filled.
 */
#include "events/HistoryRecord.h"

#include "core/NumberText.h"

#include "core/Bits.h"
#include "events/ContactID.h"

#include <optional>
#include <vector>

namespace nvx {

namespace {

std::string Substring(std::string_view text, std::size_t position, std::size_t length)
{
    // A start past the end gives an empty string; substr clamps the length, so a short record
    // yields a short cell instead of throwing.
    return position < text.size() ? std::string(text.substr(position, length)) : std::string();
}

// The pieces between single blanks; two blanks in a row give an empty piece.
std::vector<std::string_view> SplitAtBlanks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        // With npos the length becomes npos too, so the last piece runs to the end; "a  b" gives
        // "a", "" and "b".
        pieces.push_back(text.substr(start, blank - start));
        if (blank == std::string_view::npos)
            return pieces;
        start = blank + 1;
    }
}

std::optional<unsigned> ParseHex(std::string_view text)
{
    return ReadHex(text);
}

// Delivery flag positions (1-based, most significant bit first): "0" means done.
constexpr std::size_t kDeliveredPosition = 1;
constexpr std::size_t kGprsOnlinePosition = 8;
constexpr std::size_t kChannelCount = 8;

std::string DeliveryPaths(const std::string& bits, const ChannelNamer& channelName,
                          const std::string& gprsText)
{
    std::string paths;
    // GPRS comes first when its flag is "0", then channels 1 to 8 in ascending order. With
    // channels 1 and 3 at "0" and names "SMS" and "", this yields "1:SMS; 3:; " after any GPRS
    // text. An unset namer leaves each name blank.
    if (bits[kGprsOnlinePosition - 1] == '0')
        paths = gprsText;
    for (std::size_t channel = 1; channel <= kChannelCount; ++channel) {
        if (bits[bits.size() - channel] != '0') // channel c is position 17 - c
            continue;
        const int number = static_cast<int>(channel);
        paths += std::to_string(number) + ":" + (channelName ? channelName(number) : std::string()) + "; ";
    }
    return paths;
}

} // namespace

bool IsEmptySlotRecord(std::string_view record)
{
    return record.find(kEmptySlotMarker) != std::string_view::npos;
}

bool IsFailedReadRecord(std::string_view record)
{
    return record.ends_with(kFailedReadTail);
}

bool HasRecordLayout(std::string_view record)
{
    // One character of the pattern per character of the record: "9" a digit, "X" an upper-case
    // hexadecimal digit, "M" a message character; anything else stands for itself.
    static constexpr std::string_view kLayout = "99:99:99 99/99/99 XXXX MMMMMMMMMMMMMMMM";
    static_assert(kLayout.size() == kHistoryRecordLength);
    if (record.size() != kLayout.size())
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto hex = [&](char c) { return digit(c) || (c >= 'A' && c <= 'F'); };
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
        const char c = record[i];
        const bool fits = kLayout[i] == '9'   ? digit(c)
                          : kLayout[i] == 'X' ? hex(c)
                          : kLayout[i] == 'M' ? hex(c) || c == ':' || c == '/'
                                              : c == kLayout[i];
        if (!fits)
            return false;
    }
    return true;
}

HistoryRow DecodeHistoryRecord(std::uint16_t number, std::string_view record, const ChannelNamer& channelName,
                               const HistoryDecodeStyle& style)
{
    HistoryRow row;
    auto& cells = row.cells;
    cells[kColNumber] = std::to_string(number);
    // The empty-slot test runs before anything is parsed, so such a record never reaches
    // TContactID.
    if (IsEmptySlotRecord(record)) {
        row.kind = HistoryRecordKind::EmptySlot;
        return row;
    }

    // Characters 18 to 21 are the four flag digits. If HexToBits cannot convert them, the delivery
    // columns stay empty.
    std::string deliveryBits = Substring(record, 18, 4);
    const bool deliveryKnown = HexToBits(deliveryBits);

    const std::vector<std::string_view> pieces = SplitAtBlanks(record);
    // Piece 3 is the message after the time, date and flags; a record with fewer pieces hands
    // TContactID an empty string.
    const TContactID message(pieces.size() > 3 ? std::string(pieces[3]) : std::string());
    if (!message.IsWellFormed()) {
        row.kind = HistoryRecordKind::MalformedMessage;
        cells[kColAccount] = kErrorText;
        return row;
    }
    if (!message.CarriesEvent()) {
        row.kind = HistoryRecordKind::NoEvent;
        return row;
    }

    // The date (characters 9 to 16) comes before the time (0 to 7), so the cell reads date first.
    cells[kColDateTime] = Substring(record, 9, 8) + " " + Substring(record, 0, 8);
    cells[kColMessage] = message.Message();
    cells[kColAccount] = message.Account();
    cells[kColEventCode] = message.EventCode();
    const std::string qualifier = message.Qualifier();
    if (qualifier == "1")
        cells[kColAlarmRestore] = kAlarmText;
    else if (qualifier == "3")
        cells[kColAlarmRestore] = kRestoreText;
    // By default the partition is read with ReadHex and written in decimal; one that does not read
    // leaves the column empty.
    if (style.partitionAsReceived) {
        cells[kColPartition] = message.Partition();
    } else if (const auto partition = ParseHex(message.Partition())) {
        cells[kColPartition] = std::to_string(*partition);
    }
    cells[kColZone] = message.Zone();

    const std::optional<bool> checksum = message.ChecksumValid();
    if (!checksum) {
        // One unreadable message must not cost the rest of a page or an export: flag it and go on.
        row.kind = HistoryRecordKind::UncheckableMessage;
        cells[kColAccount] = kErrorText;
        return row;
    }
    row.kind = HistoryRecordKind::Event;
    cells[kColChecksum] = *checksum ? "Да" : "Нет";
    if (deliveryKnown) {
        cells[kColDelivered] = deliveryBits[kDeliveredPosition - 1] == '0' ? "Да" : "Нет";
        cells[kColPaths] = DeliveryPaths(deliveryBits, channelName, style.gprsPathText);
    }
    return row;
}

std::string EventTableKey(const HistoryRow& row)
{
    // The restore text chooses "3"; anything else, including an empty column, gives "1". Code
    // "130" on a restore gives "1303".
    return row.cells[kColEventCode] + (row.cells[kColAlarmRestore] == kRestoreText ? "3" : "1");
}

} // namespace nvx
