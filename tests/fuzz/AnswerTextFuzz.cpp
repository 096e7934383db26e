// Fuzz target: the device's answer conventions (value of an answer, trimming, the version answer)
// and the number readers and the CP1251 codec that every answer passes through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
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
    // The version reader finds what the pattern search finds (the search itself only on short text:
    // it backtracks and recurses per character).
    const nvx::VersionInfo version = nvx::ParseVersion(answer);
    if (answer.size() <= 64) {
        static const std::regex pattern(R"(\d+\.(\d+)\.(\d+))");
        std::smatch match;
        nvx::VersionInfo expected;
        if (std::regex_search(answer, match, pattern)) {
            const std::string whole = match.str(0);
            const auto type = nvx::ReadDecimal(match.str(1));
            const auto firmware = nvx::ReadDecimal(match.str(2));
            if (whole.find("14") == std::string::npos && whole.find("1.00") == std::string::npos)
                expected = {};
            else if (whole.find("1.001") != std::string::npos)
                expected = {true, 3, 39};
            else if (type && firmware && *type <= 0xFFFF && *firmware <= 0xFFFF)
                expected = {true, static_cast<std::uint16_t>(*type), static_cast<std::uint16_t>(*firmware)};
        }
        if (version.accepted != expected.accepted || version.deviceType != expected.deviceType ||
            version.firmwareVersion != expected.firmwareVersion)
            std::abort();
    }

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
