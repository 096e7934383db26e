// The system events page's view on offscreen widgets: every control is on screen under its name,
// the page fits the pane, and the additional period shows in the form of the connected firmware.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/ATestsPageView.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "pages/f_ATests.h"

namespace nvx {
namespace {

using namespace nvx::test;

TEST(ATestsPageView, EveryControlIsOnScreenAndThePeriodFollowsTheFirmware)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformATests page{device};
    ATestsPageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    EXPECT_TRUE(ControlsOnScreen(view, page.Form()));
    EXPECT_TRUE(ContentFitsPane(view));
    SaveScreenshotIfAsked(view);

    for (auto [version, hoursField] : {std::pair{43, true}, {44, false}}) {
        device.publishedVersion = version;
        page.PrepareRead();
        QApplication::processEvents();
        EXPECT_EQ(view.findChild<QWidget*>("caa")->isVisible(), hoursField) << version;
        EXPECT_EQ(view.findChild<QWidget*>("DeltaHours")->isVisible(), !hoursField) << version;
        EXPECT_EQ(view.findChild<QWidget*>("CheckBox1")->isVisible(), !hoursField) << version;
    }
}

}  // namespace
}  // namespace nvx
