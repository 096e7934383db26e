/*
 * Turns history exchanges into text: it builds the "+fer" request, pulls the position and the
 * record out of panel answers, and renders a read record as the text file's decoded and raw lines
 * or as an export row. Every decoded form goes through DecodeHistoryRecord and differs only in how
 * each kind is laid out; the event text comes from the event table, keyed by EventTableKey.
 */
#include "events/HistoryFormats.h"

#include "core/NumberText.h"

#include <cstdio>

#include "events/ContactID.h"

namespace nvx {

namespace {

constexpr std::size_t kMinimumPositionAnswer = 10;
constexpr std::size_t kPositionDigits = 4;

std::optional<std::uint16_t> ParseHex4(std::string_view digits)
{
    // Anything but exactly four characters is refused before ReadHex sees it; a value that reads
    // is narrowed to 16 bits.
    if (digits.size() != kPositionDigits)
        return std::nullopt;
    const std::optional<std::uint32_t> value = ReadHex(digits);
    return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
}

// A field of the line and the blank that follows it.
void AddField(std::string& line, const std::string& field)
{
    line += field;
    line += ' ';
}

} // namespace

std::string RecordCommand(std::uint16_t number)
{
    char command[16];
    // Record 26 gives "+fer001A"; its eight characters and the terminator fit the buffer.
    std::snprintf(command, sizeof command, "+fer%04X", static_cast<unsigned>(number));
    return command;
}

std::optional<std::uint16_t> ParseHistoryPosition(std::string_view value)
{
    if (value.size() < kMinimumPositionAnswer)
        return std::nullopt;
    // Only the first "C" counts; when fewer than four characters follow it, the slice is short and
    // ParseHex4 refuses it.
    const std::size_t c = value.find('C');
    if (c == std::string_view::npos)
        return std::nullopt;
    return ParseHex4(value.substr(c + 1, kPositionDigits));
}

std::optional<std::string> AcceptedRecord(std::string_view value)
{
    if (value.size() < kHistoryRecordLength)
        return std::nullopt;
    // Characters past the record's length are ignored, so a value with a tail still yields its
    // first 39 characters.
    const std::string_view record = value.substr(0, kHistoryRecordLength);
    if (IsFailedReadRecord(record) || !HasRecordLayout(record))
        return std::nullopt;
    return std::string(record);
}

std::string RecordFileLine(const RecordRead& read)
{
    if (read.record)
        return *read.record;
    std::string line;
    std::size_t characters = 0;
    for (const char c : read.received) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            break;
        // Counts characters, not bytes: 45 printable ASCII bytes leave 39, and a multi-byte
        // character counts once.
        const bool startsCharacter = (byte & 0xC0) != 0x80; // UTF-8: continuation bytes do not count
        if (startsCharacter && ++characters > kHistoryRecordLength)
            break;
        line += c;
    }
    return line;
}

std::string HistoryTextLine(std::uint16_t number, const RecordRead& read, const ChannelNamer& channelName)
{
    const std::string numberText = std::to_string(number);
    // Every path starts with the number and a blank; AddField keeps each later field followed by
    // one blank.
    std::string line = numberText + " ";
    if (!read.record) {
        AddField(line, std::string(kErrorText));
        return line;
    }
    const HistoryRow row = DecodeHistoryRecord(number, *read.record, channelName);
    const auto& cells = row.cells;
    switch (row.kind) {
    case HistoryRecordKind::EmptySlot:
        // An empty slot repeats the number as its only field.
        AddField(line, numberText);
        return line;
    case HistoryRecordKind::NoEvent:
        line += "  "; // no fields, no verdict
        return line;
    case HistoryRecordKind::MalformedMessage:
        AddField(line, std::string(kErrorText));
        line += ' ';
        return line;
    case HistoryRecordKind::Event:
    case HistoryRecordKind::UncheckableMessage:
        break;
    }
    AddField(line, cells[kColDateTime]);
    AddField(line, cells[kColMessage]);
    AddField(line, TContactID(cells[kColMessage]).Account());
    AddField(line, cells[kColEventCode]);
    if (cells[kColAlarmRestore].empty())
        line += ' '; // neither alarm nor restore: a single blank
    else
        AddField(line, cells[kColAlarmRestore]);
    // The partition field is left out entirely when empty, so the fields after it move left.
    if (!cells[kColPartition].empty())
        AddField(line, cells[kColPartition]);
    AddField(line, cells[kColZone]);
    if (row.kind == HistoryRecordKind::UncheckableMessage) {
        // The check digit cannot be computed: said in the verdict's place, and the file goes on.
        AddField(line, std::string(kErrorText));
        return line;
    }
    AddField(line, cells[kColChecksum]);
    // Delivered is empty when the flag digits did not read; then neither the delivery field nor
    // the paths field is written.
    if (!cells[kColDelivered].empty()) {
        AddField(line, cells[kColDelivered]);
        AddField(line, cells[kColPaths]);
    }
    return line;
}

void FillEventText(HistoryRow& row, const TMsgFile& events)
{
    auto& cells = row.cells;
    // Fills only an empty text, and only when both the code and the alarm or restore column are
    // shown, since the key depends on the restore flag.
    if (cells[kColEventText].empty() && !cells[kColEventCode].empty() && !cells[kColAlarmRestore].empty())
        cells[kColEventText] = events.TextOf(EventTableKey(row));
}

std::array<std::string, kHistoryColumnCount> ExportedRecordRow(std::uint16_t number,
                                                               std::optional<std::string_view> record,
                                                               const ChannelNamer& channelName,
                                                               const TMsgFile& events)
{
    // A failed-read tail anywhere in the record leads here, not only one at its end as
    // AcceptedRecord checks, so such a row shows the number alone.
    if (!record || IsEmptySlotRecord(*record) || record->find(kFailedReadTail) != std::string_view::npos) {
        std::array<std::string, kHistoryColumnCount> cells;
        cells[kColNumber] = std::to_string(number);
        if (!record)
            cells[kColAccount] = kErrorText; // as the page shows it
        return cells;
    }
    HistoryDecodeStyle style;
    style.partitionAsReceived = true;
    style.gprsPathText = "GPRS online SIM1; ";
    HistoryRow row = DecodeHistoryRecord(number, *record, channelName, style);
    // Malformed and no-event rows keep an empty event text.
    if (row.kind == HistoryRecordKind::Event || row.kind == HistoryRecordKind::UncheckableMessage)
        row.cells[kColEventText] = events.TextOf(EventTableKey(row));
    return row.cells;
}

} // namespace nvx
