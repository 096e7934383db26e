// Fuzz target: the cut-out of unsolicited event lines from the received stream, fed in pieces
// at advancing times as the link thread feeds it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/EventLineFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    nvx::EventLineFilter filter;
    std::vector<nvx::EventLine> events;
    std::int64_t now = 0;
    std::size_t received = 0;
    std::size_t handedOn = 0;
    while (input.remaining_bytes() > 0) {
        now += input.ConsumeIntegralInRange<int>(0, 600);
        const std::string piece = input.ConsumeRandomLengthString(64);
        received += piece.size();
        handedOn += filter.Feed(piece, now, events).size();
        nvx::IsSignalLine(piece);
    }
    // Once the hold limit has passed, nothing stays held back.
    handedOn += filter.Feed("", now + nvx::EventLineFilter::kHoldLimitMs + 1, events).size();
    if (filter.Holding())
        std::abort();
    if (handedOn > received)
        std::abort();
    for (const nvx::EventLine& e : events)
        if (e.payload.size() > 255 || e.signal.empty())
            std::abort();
    return 0;
}
