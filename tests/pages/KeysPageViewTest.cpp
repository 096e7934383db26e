// The codes page's view on offscreen widgets: every control is on screen under its name, the table
// fits the window's page pane, and a box of a 24-hour partition cannot be clicked.
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/KeysPageView.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "pages/f_Keys.h"

namespace nvx {
namespace {

using namespace nvx::test;

TEST(KeysPageView, EveryControlIsOnScreenAndTheTableFitsThePane)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformKeys page{device};
    KeysPageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    EXPECT_TRUE(ControlsOnScreen(view, page.Form()));
    EXPECT_TRUE(ContentFitsPane(view));
    SaveScreenshotIfAsked(view);

    page.ApplyTwentyFourHour(3, true);
    auto* box = view.findChild<QCheckBox*>("cbRazd43");
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(page.Form().checked("cbRazd43"));

}

}  // namespace
}  // namespace nvx
