// The engineering numbers page's view on offscreen widgets: every control is on screen under its
// name, the numbers open only with the flag (clicked on its caption) and take only digits and "+".
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/EnNumberPageView.h"
#include "pages/fEnNumber.h"

namespace nvx {
namespace {

using namespace nvx::test;

TEST(EnNumberPageView, TheFlagOpensTheNumbersWhichTakeOnlyDigitsAndPlus)
{
    TFormEnNumber page;
    EnNumberPageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    EXPECT_TRUE(ControlsOnScreen(view, page.Form()));
    EXPECT_TRUE(ContentFitsPane(view));

    auto* number = view.findChild<QLineEdit*>("etN1");
    EXPECT_FALSE(number->isEnabled());
    QTest::mouseClick(view.findChild<QLabel*>("lbEnNumber"), Qt::LeftButton);
    EXPECT_TRUE(page.Form().checked("cbEnNumber"));
    EXPECT_TRUE(number->isEnabled());
    QTest::keyClicks(number, "+7a9-1");
    EXPECT_EQ(page.Form().text("etN1"), "+791");
}

}  // namespace
}  // namespace nvx
