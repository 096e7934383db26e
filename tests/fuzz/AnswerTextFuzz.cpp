// Fuzz target: the device's answer conventions (value of an answer, trimming, the version answer)
// and the number readers and the CP1251 codec that every answer passes through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Codec.h"
#include "core/NumberText.h"
#include "device/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);

    const std::string value = nvx::Payload(answer);
    // A value is a part of its answer, or "ERR" for an answer holding it.
    if (value.size() > answer.size())
        std::abort();
    if (nvx::TrimControl(value) != value)
        std::abort();
    nvx::ParseVersion(value);
    nvx::ParseVersion(answer);

    if (auto hex = nvx::ReadHex(value)) {
        // What was read writes back to a text that reads the same.
        if (nvx::ReadHex(nvx::WriteHex(*hex, 1)) != hex)
            std::abort();
    }
    nvx::ReadDecimal(value);

    // Every byte decodes and encodes back to itself.
    if (nvx::ToCp1251(nvx::FromCp1251(answer)) != answer)
        std::abort();
    nvx::ToCp1251(answer);
    return 0;
}
