/*
 * Translates radio sensor slots between the page's item indexes and wire text. Type codes map to
 * names through kTypes, except code 2, whose name depends on the firmware version. Records are
 * built and read one fixed position at a time. The learn value and the alarm period command reuse
 * the same hex writers. Only constant tables are shared, so the functions can be called in any
 * order.
 */
#include "radio/SensorWire.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "core/NumberText.h"

namespace nvx {

namespace {

struct TypeEntry {
    int code;
    const char* name;
    const char* hint;
};

// Code 2 is left out because its name depends on firmware. Codes 5 to 7 and 11 to 14 count as
// enrolled but have no entry, so SensorTypeName gives nothing for them.
constexpr std::array<TypeEntry, 6> kTypes{{
    {1, "СМК \"Геркон\"", "СМК (система магнито-контактная) \"Геркон\""},
    {3, "Разбития", ""},
    {4, "ИК \"Объемник\"", "ИК (инфракрасный) датчик движения \"Объемник\""},
    {8, kManualCallPointName, ""},
    {9, "Протечки", ""},
    {10, "Геркон CR2032", ""},
}};
constexpr int kSmokeCode = 2;

// Only a decimal digit is accepted, so a hex letter at the partition or zone position makes the
// record unreadable.
std::optional<int> DigitAt(const std::string& text, std::size_t pos)
{
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return std::nullopt;
    return text[pos] - '0';
}

bool IsHexText(std::string_view text)
{
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

bool IsEnrolledSensorType(int code) { return code >= 1 && code <= 14; }

std::optional<std::string> SensorTypeName(int code, int firmwareVersion)
{
    // Code 15 is checked before the table, so a free slot shows an empty name rather than nothing.
    if (code == kFreeSensorType)
        return std::string();
    if (code == kSmokeCode)
        return std::string(firmwareVersion >= kFirstSmokeSensorVersion ? kSmokeSensorName : kFireSensorName);
    for (const TypeEntry& type : kTypes)
        if (type.code == code)
            return std::string(type.name);
    return std::nullopt;
}

// Text that matches no name, including an empty field, gives 15 and so writes a free slot.
int SensorTypeCode(const std::string& name)
{
    // Both smoke names: a page state saved with other firmware must not free the sensor.
    if (name == kSmokeSensorName || name == kFireSensorName)
        return kSmokeCode;
    for (const TypeEntry& type : kTypes)
        if (name == type.name)
            return type.code;
    return kFreeSensorType;
}

// Only the two entries that have a hint give a non-empty text; the smoke names are not in the
// table and get none.
std::string SensorTypeHint(const std::string& name)
{
    for (const TypeEntry& type : kTypes)
        if (name == type.name)
            return type.hint;
    return {};
}

std::string SensorRecord(int slot, int typeCode, const SensorSettings& settings)
{
    // Slot 5, type 4 with all items 0 gives "05"+"4"+"1"+"00"+"0" = "0541000". The record stays
    // seven characters only while partitionItem is 0..8 and zoneItem is 0..9.
    return WriteHex(slot, 2) + WriteHex(typeCode, 1) + std::to_string(settings.partitionItem + 1) +
           WriteHex(settings.delayItem, 2) + std::to_string(settings.zoneItem);
}

// Type, partition, delay and zone are all F.
std::string FreeSensorRecord(int slot) { return WriteHex(slot, 2) + "FFFFF"; }

std::optional<int> SensorRecordType(const std::string& record)
{
    if (record.size() < 3)
        return std::nullopt;
    // The type is the third character, at index 2.
    const auto code = ReadHex(std::string_view(record).substr(2, 1));
    if (!code)
        return std::nullopt;
    return static_cast<int>(*code);
}

std::optional<SensorSettings> SensorRecordSettings(const std::string& record)
{
    // Partition is at index 3, delay at 4..5 and zone at 6. A free record such as "03FFFFF" fails
    // here because 'F' is not a digit.
    const auto partition = DigitAt(record, 3);
    // The size check keeps substr from throwing on records shorter than four characters. It also
    // rejects a five-character record, whose substr would return a single digit.
    const auto delay = record.size() >= 6 ? ReadHex(std::string_view(record).substr(4, 2)) : std::nullopt;
    const auto zone = DigitAt(record, 6);
    // The accepted ranges are partition 1..6, delay item 0..60 and zone 0..2.
    if (!partition || !delay || !zone || *partition < 1 || *partition > kPartitionItems ||
        *delay >= static_cast<std::uint32_t>(kDelayItems) || *zone >= kZoneItems)
        return std::nullopt;
    return SensorSettings{*partition - 1, static_cast<int>(*delay), *zone};
}

std::string SensorLearnValue(int slot, const SensorSettings& settings)
{
    // The delay field holds two digits: a longer delay is sent as the most it can say, not as a
    // third digit that would shift the zone out of the record.
    constexpr int kMostLearnDelay = 0xFF;
    // For slot 1 with defaults this gives "01=01F1000". Delay item 60 gives 300, which is clamped
    // to 255 and sent as "FF". The zone is always sent as 0.
    return WriteHex(slot, 2) + "=" + WriteHex(slot, 2) + "F" + std::to_string(settings.partitionItem + 1) +
           WriteHex(std::min(settings.delayItem * 5, kMostLearnDelay), 2) + "0";
}

std::optional<int> LearnedSensorType(const std::string& answer)
{
    constexpr std::size_t kRecordLength = 7;
    // Each 'z' is tried in turn. One followed by fewer than seven characters, or by a non-hex
    // character, is skipped. In "x z12 z0541000" the second 'z' gives type 4.
    for (std::size_t z = answer.find('z'); z != std::string::npos; z = answer.find('z', z + 1)) {
        const std::string_view record = std::string_view(answer).substr(z + 1, kRecordLength);
        if (record.size() == kRecordLength && IsHexText(record))
            return SensorRecordType(std::string(record));
    }
    return std::nullopt;
}

// The period is sent in half-seconds as two hex digits, so 5 s becomes 10 and is sent as "0A".
std::string AlarmPeriodCommand(int seconds) { return "+Rn=" + WriteHex(seconds * 2, 2); }

}  // namespace nvx
