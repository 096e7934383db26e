// The pages that a read all or write all shows, in the order it shows them: the device asks
// the window to show each page before its exchange, and this listens for that. Interface thread.
#pragma once

#include <chrono>
#include <vector>

#include "cli/FormSubscription.h"
#include "pages/fIn.h"

namespace nvx::cli {

class PageVisits {
public:
    explicit PageVisits(const std::vector<TformIncl*>& pages);
    PageVisits(const PageVisits&) = delete;
    PageVisits& operator=(const PageVisits&) = delete;

    const std::vector<TformIncl*>& Visited() const { return visited_; }
    // When each visited page was first shown, in the same order.
    const std::vector<std::chrono::steady_clock::time_point>& ShownAt() const { return shownAt_; }

private:
    void Shown(TformIncl& page);

    std::vector<TformIncl*> visited_;
    std::vector<std::chrono::steady_clock::time_point> shownAt_;
    std::vector<FormSubscription> subscriptions_; // last: they go before what they write to
};

} // namespace nvx::cli
