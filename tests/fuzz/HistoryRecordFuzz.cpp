// Fuzz target: the panel's history records and the Contact ID messages inside them, decoded as
// the history page decodes an answer its reader accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "events/ContactID.h"
#include "events/HistoryRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view record(reinterpret_cast<const char*>(data), size);

    nvx::IsEmptySlotRecord(record);
    nvx::IsFailedReadRecord(record);
    nvx::HasRecordLayout(record);

    const nvx::ChannelNamer names = [](int channel) { return "канал " + std::to_string(channel); };
    for (bool asReceived : {false, true}) {
        nvx::HistoryDecodeStyle style;
        style.partitionAsReceived = asReceived;
        const nvx::HistoryRow row = nvx::DecodeHistoryRecord(static_cast<std::uint16_t>(size), record, names, style);
        nvx::EventTableKey(row);
    }

    nvx::TContactID message{std::string(record)};
    message.Account();
    message.Qualifier();
    message.EventCode();
    message.Partition();
    message.Zone();
    message.IsWellFormed();
    message.CarriesEvent();
    message.ChecksumValid();
    return 0;
}
