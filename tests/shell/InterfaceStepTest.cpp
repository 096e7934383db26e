// A step the link hands to the interface thread sees what the link queued before it, however the
// interface thread comes to run it: on its drain tick or woken at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/OutArray.h"
#include "shell/Session.h"

namespace nvx {
namespace {

TEST(InterfaceStep, SeesWhatTheLinkQueuedBeforeHandingItOver)
{
    Session session;
    FormModel& splash = session.Splash();
    std::string seen;
    bool ran = false;
    std::thread link([&] {
        session.Queue().PostText({&splash, "Panel2"}, "СОЕДИНЕНИЕ УСТАНОВЛЕНО");
        session.Device().Calls().Call([&] {
            seen = splash.text("Panel2");
            ran = true;
        }, {});
    });
    // As the window's wake-up does: the step alone, without the queue's tick.
    while (!ran) {
        session.Device().Calls().RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    link.join();
    EXPECT_EQ(seen, "СОЕДИНЕНИЕ УСТАНОВЛЕНО");
}

}  // namespace
}  // namespace nvx
