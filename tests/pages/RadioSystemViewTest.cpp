// The views of the radio system pages on offscreen widgets: the signal map draws the model's
// cells and fills and runs its timer while Timer1 is on; the keypads show one button set whose
// circles follow the slot state; the reset dialog follows its model; the smoke detector's
// optional group follows the model.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/FSettingsPageView.h"
#include "app/KeypadPageView.h"
#include "app/SignalMapPageView.h"
#include "app/SmokePageView.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/f_MessageDlg.h"

namespace nvx {
namespace {

using namespace nvx::test;

// Shared by the tests: each test builds its own page over this device and dialog, and its own view
// over that page.
class RadioSystemViewTest : public ::testing::Test {
protected:
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
};

TEST_F(RadioSystemViewTest, SignalMapDrawsTheModelAndItsTimerFollowsTimer1)
{
    TForm3 page{device};
    SignalMapPageView view{page};
    auto* grid = view.findChild<QTableWidget*>("RzStringGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "Ослабление,dBm");

    // What the test step queues: sensor 1's number, a red main input, an orange -85.
    const ControlRef cells{&page.Form(), "RzStringGrid1"};
    for (const char* command : {"*v0000011", "*c001001clRed", "*v005001-85", "*c005001clOrange", "*v003001x"})
        queue.PostText(cells, command);
    queue.PostText(cells, "*c003001clLime");
    queue.Drain({});
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    // The colour names map to RGB values: clRed is FF0000 and clOrange is FF8000.
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(grid->item(0, 5)->text(), "-85");
    EXPECT_EQ(grid->item(0, 5)->background().color(), QColor(0xFF, 0x80, 0));
    EXPECT_EQ(grid->item(0, 3)->text(), "") << "a painted status cell shows only its colour";
    queue.PostText(cells, "*c003001");
    queue.Drain({});
    EXPECT_EQ(grid->item(0, 3)->background().style(), Qt::NoBrush) << "an unpainted cell";

    auto* timer = view.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // The view's timer runs only while the model enables Timer1, firing every 2000 ms.
    page.Form().setEnabled("Timer1", true);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    page.Form().setEnabled("Timer1", false);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(RadioSystemViewTest, KeypadsShowTheCaptionButtonsAndCirclesFollowTheSlot)
{
    TForm6 page{device, dialog};
    KeypadPageView view{page};
    EXPECT_NE(view.findChild<QPushButton*>("AddDelBut3"), nullptr);
    EXPECT_EQ(view.findChild<QPushButton*>("badd3"), nullptr) << "one button set on screen";
    // The numbered button's text in the model appears on the caption button, which is the only
    // button set on screen.
    page.Form().setText(TForm6::NumberedButton(3), "Удалить");
    EXPECT_EQ(view.findChild<QPushButton*>("AddDelBut3")->text(), "Удалить");
    // An enrolled slot's circle is drawn green (#008000), and the free slot next to it is red
    // (#FF0000).
    EXPECT_TRUE(view.findChild<QLabel*>("Shape3")->styleSheet().contains("#008000"));
    EXPECT_TRUE(view.findChild<QLabel*>("Shape4")->styleSheet().contains("#FF0000"));
}

TEST_F(RadioSystemViewTest, ResetDialogFollowsItsModel)
{
    TformFSettings page{device};
    FSettingsPageView view{page};
    // The view is shown in the pane first, because a Qt widget counts as visible only when its
    // ancestors are shown.
    ASSERT_TRUE(ShowInPane(view));
    auto* dialogView = view.findChild<QDialog*>("formNewSystem");
    ASSERT_NE(dialogView, nullptr);
    EXPECT_FALSE(dialogView->isVisible());
    // The dialog is shown with a source that always gives 2.
    page.Dialog().Show([](unsigned) { return 2u; });
    EXPECT_TRUE(dialogView->isVisible());
    EXPECT_TRUE(dialogView->findChild<QPushButton*>("CancelBtn")->isDefault()) << "Enter does not erase";
    // Rejecting the dialog hides it, and the model's visibility follows.
    dialogView->reject();
    EXPECT_FALSE(page.Dialog().Visible());
    EXPECT_FALSE(dialogView->isVisible());
}

TEST_F(RadioSystemViewTest, SmokeDetectorExtraGroupFollowsTheModel)
{
    TForm7 page;
    SmokePageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    // Both the group and the check box start hidden until the model shows the group.
    EXPECT_FALSE(view.findChild<QGroupBox*>("RzGroupBox2")->isVisible());
    EXPECT_FALSE(view.findChild<QCheckBox*>("CheckBox3")->isVisible());
    page.Form().setVisible("RzGroupBox2", true);
    EXPECT_TRUE(view.findChild<QGroupBox*>("RzGroupBox2")->isVisible());
}

} // namespace
} // namespace nvx
