// The keyfobs page's view on offscreen widgets: every control is on screen under its name and
// follows the model, the enrolment colour reaches the number labels, and all sixteen rows fit the
// window's page pane at 1280 x 800.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/BibelotPageView.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/f_Bibelot.h"
#include "radio/f_MessageDlg.h"

namespace nvx {
namespace {

using namespace nvx::test;

// Looks widgets up in the view by the model's control names, so each check uses the same names as
// the page.
class KeyfobPageViewTest : public ::testing::Test {
protected:
    template <class W = QWidget> W* widget(const std::string& name)
    {
        // findChild gives null when no child of type W carries that name.
        return view.findChild<W*>(QString::fromStdString(name));
    }
    QColor numberColour(int slot)
    {
        // The enrolment colour appears in the label's Window palette role. The model's lime is
        // compared as pure green 00FF00.
        return widget<QLabel>(TformBibelot::NumberLabelName(slot))->palette().color(QPalette::Window);
    }

    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TformBibelot page{device, dialog};
    // The view is built last, from the page already constructed above it.
    BibelotPageView view{page};
};

TEST_F(KeyfobPageViewTest, EveryControlIsOnScreenUnderItsNameAndFollowsTheModel)
{
    EXPECT_TRUE(ControlsOnScreen(view, page.Form()));

    FormModel& f = page.Form();
    f.setText("btnAdd9", "Удалить");
    f.setEnabled("btnAdd9", true);
    f.setChecked("cb094", true);
    f.setEnabled("cb093", false);  // partition 3 made a 24-hour partition
    EXPECT_EQ(widget<QPushButton>("btnAdd9")->text(), QStringLiteral("Удалить"));
    EXPECT_TRUE(widget("btnAdd9")->isEnabled());
    // Slot 8's button was never enabled, so it stays off on screen.
    EXPECT_FALSE(widget("btnAdd8")->isEnabled());
    EXPECT_TRUE(widget<QCheckBox>("cb094")->isChecked());
    EXPECT_FALSE(widget("cb093")->isEnabled());
    EXPECT_EQ(widget<QLabel>("lbN09")->text(), QStringLiteral("9"));
    // The Delete caption on slot 9 alone turns its label green.
    EXPECT_EQ(numberColour(9), QColor(0x00, 0xFF, 0x00));
    EXPECT_NE(numberColour(8), QColor(0x00, 0xFF, 0x00));

    // A click on the widget must reach the model, so the binding runs in both directions.
    widget<QCheckBox>("cb161")->click();
    EXPECT_TRUE(f.checked("cb161"));
    f.setText("btnAdd9", "Добавить");
    EXPECT_NE(numberColour(9), QColor(0x00, 0xFF, 0x00));
}

TEST_F(KeyfobPageViewTest, AllRowsFitThePagePaneAt1280x800)
{
    FormModel& f = page.Form();
    // Three enrolled rows with a tick, plus a disabled third box on every row, give the layout a
    // mix of states before the fit is measured.
    for (int slot : {2, 5, 12}) {
        f.setText(TformBibelot::ButtonName(slot), "Удалить");
        f.setChecked(TformBibelot::PartitionBoxName(slot, 1), true);
    }
    for (int slot = 1; slot <= TformBibelot::kSlots; ++slot) {
        f.setEnabled(TformBibelot::ButtonName(slot), true);
        f.setEnabled(TformBibelot::PartitionBoxName(slot, 3), false);
    }
    // ASSERT here, because measuring a pane that failed to show would mean nothing.
    ASSERT_TRUE(ShowInPane(view));
    EXPECT_TRUE(ContentFitsPane(view));
    SaveScreenshotIfAsked(view);
}

}  // namespace
}  // namespace nvx
