// Fuzz target: the online event decoder with what the link hands it (payload, CR LF, signal).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "events/OnlineEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const nvx::OnlineEventRow& row : nvx::DecodeEventRows(input, "01.01.2024 00:00:00"))
        if (row.GridText().empty())
            std::abort();
    nvx::SignalLevelText(input);
    return 0;
}
