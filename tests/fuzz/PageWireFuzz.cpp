// Fuzz target: the page decoders of panel answers (radio sensors, partitions, keyfobs, general
// settings) and the number fields' texts the pages turn into wire values. The first byte picks
// the decoder; the rest is the answer or the typed text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/CommonWire.h"
#include "pages/LoopThresholds.h"
#include "pages/RazdWire.h"
#include "radio/KeyfobWire.h"
#include "radio/SensorWire.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Checks that a decoded sensor type fits in 0..0xF and that each settings item index lies inside
// its list size. SensorTypeName runs once with version 29 and once with kFirstSmokeSensorVersion,
// so the name lookup is exercised at both versions.
void Sensor(const std::string& text)
{
    if (auto type = nvx::SensorRecordType(text)) {
        CHECK(*type >= 0 && *type <= 0xF);
        nvx::SensorTypeName(*type, 29);
        nvx::SensorTypeName(*type, nvx::kFirstSmokeSensorVersion);
    }
    if (auto settings = nvx::SensorRecordSettings(text)) {
        CHECK(settings->partitionItem >= 0 && settings->partitionItem < nvx::kPartitionItems);
        CHECK(settings->delayItem >= 0 && settings->delayItem < nvx::kDelayItems);
        CHECK(settings->zoneItem >= 0 && settings->zoneItem < nvx::kZoneItems);
        // A record read back from what it encodes gives the same settings.
        CHECK(nvx::SensorRecordSettings(nvx::SensorRecord(1, 1, *settings)) == settings);
        nvx::SensorLearnValue(1, *settings);
    }
    nvx::LearnedSensorType(text);
    nvx::SensorTypeHint(text);
    // Every text must map either to an enrolled sensor type or to kFreeSensorType, whatever bytes
    // it holds.
    CHECK(nvx::IsEnrolledSensorType(nvx::SensorTypeCode(text)) || nvx::SensorTypeCode(text) == nvx::kFreeSensorType);
}

// Each decoded partition record must re-encode to exactly 10 characters, and decoded siren modes
// to 3. The remaining calls have unchecked results and run only so that a crash or sanitizer
// finding surfaces.
void Partitions(const std::string& text)
{
    if (auto records = nvx::DecodePartitions(text))
        for (const nvx::PartitionRecord& r : *records)
            CHECK(nvx::EncodePartition(r).size() == 10);
    nvx::DecodeOk2(text);
    if (auto modes = nvx::DecodeSirenModes(text))
        CHECK(nvx::EncodeSirenModes(*modes).size() == 3);
    nvx::FieldNumber(text);
    nvx::FirstNumber(text);
    nvx::NormaliseEventCount(text);
    nvx::NormaliseSirenDuration(text);
    nvx::NormaliseFireThreshold(text);
    nvx::NormaliseExitDelay(text);
    nvx::ExitDelayTooShort(text);
}

// A record built from a decoded keyfob set must decode back to the same set. The held slot of any
// learn answer must fit in one byte (0..0xFF).
void Keyfobs(const std::string& text)
{
    if (auto set = nvx::KeyfobRecordSet(text))
        CHECK(nvx::KeyfobRecordSet(nvx::KeyfobRecord(1, *set)) == set);
    const nvx::LearnAnswer answer = nvx::ReadLearnAnswer(text);
    CHECK(answer.heldSlot >= 0 && answer.heldSlot <= 0xFF);
}

void General(const std::string& text)
{
    // The object number and the master key must come out as 4 characters for any typed text;
    // "1234" is passed as the second argument of MasterKeyToSend.
    CHECK(nvx::ObjectNumberToSend(text).size() == 4);
    CHECK(nvx::MasterKeyToSend(text, "1234").size() == 4);
    nvx::DecodeSignalQuality(text);
    if (auto outputs = nvx::DecodeOutputs(text))
        nvx::EncodeOutputs(*outputs);
    if (auto buttons = nvx::DecodeAlarmButtons(text))
        nvx::EncodeAlarmButtons(*buttons);
    // DecodeSirens is used without an optional check, so EncodeSirens runs on every input.
    nvx::EncodeSirens(nvx::DecodeSirens(text));
    if (auto lock = nvx::DecodeKeypadLock(text))
        nvx::LockTimeItem(lock->minutes);
    nvx::EncodeKeypadLock(true, text);
    nvx::DecodeBuzzer(text);
}

void Loops(const std::string& text)
{
    // Any text must give a threshold code in 64..1000, which LoopThresholdText then turns back
    // into text.
    const int code = nvx::LoopThresholdCode(text);
    CHECK(code >= 64 && code <= 1000);
    nvx::LoopThresholdText(code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte, so it returns before data[0] is read.
    if (size == 0)
        return 0;
    // The text is everything after the selector byte; size - 1 cannot wrap because size is at
    // least 1 here.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The modulo routes every byte value to one of the five decoders; for example 7 % 5 = 2 picks
    // Keyfobs.
    switch (data[0] % 5) {
    case 0: Sensor(text); break;
    case 1: Partitions(text); break;
    case 2: Keyfobs(text); break;
    case 3: General(text); break;
    case 4: Loops(text); break;
    }
    return 0;
}
