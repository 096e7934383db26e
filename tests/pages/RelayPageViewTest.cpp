// The relay pages' views on offscreen widgets: the controls are on screen under their names, a cell
// shows its reaction's picture and its failure mark, the palette offers a click's worth of choices,
// the indicators follow the list, and a relay page fits the window's page pane at 1280 x 800.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "PagePane.h"
#include "app/RelayListPageView.h"
#include "app/RelayPageView.h"
#include "app/RelayTemplatesDialog.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"

namespace nvx {
namespace {

using namespace nvx::test;

// Builds one relay page, with its list and message dialog, over an emulated device, and gives it a
// view.
class RelayPageViewTest : public ::testing::Test {
protected:
    template <class W = QWidget> W* widget(QWidget& in, const std::string& name)
    {
        return in.findChild<W*>(QString::fromStdString(name));
    }
    // Counts the palette's choices that are on screen, from Choice0 up to kReactions minus one.
    // Each visible choice adds one through the bool-to-int conversion.
    int visibleChoices()
    {
        int count = 0;
        for (int reaction = 0; reaction < kReactions; ++reaction)
            count += widget(*view.Palette(), "Choice" + std::to_string(reaction))->isVisible();
        return count;
    }

    // The order matters: the list needs the device and the dialog, the page needs the list, and
    // the view needs the page.
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TFormRadioReleAll list{device, dialog};
    TformRadioRele page{device, list, 2};
    RelayPageView view{page};
};

TEST_F(RelayPageViewTest, CellsShowTheirReactionAndThePaletteChoosesInOneClick)
{
    // The tab sheets are the tab widget's own pages.
    EXPECT_TRUE(ControlsOnScreen(view, page.Form(),
                                 [](const std::string& name) { return name.starts_with("TabSheet"); }));
    ASSERT_TRUE(ShowInPane(view));

    // A cell starts with no reaction. Its tooltip then follows the index, with item 4 reading as
    // switching at 0.5 Hz.
    auto* cell = widget<QToolButton>(view, "R1R2S4");
    EXPECT_EQ(cell->toolTip(), QStringLiteral("Нет реакции"));
    page.Form().setIndex("R1R2S4", 4);
    EXPECT_EQ(cell->toolTip(), QStringLiteral("Переключать с частотой 0,5 Гц"));
    // Colouring the cell red, the failure mark, shows in its style sheet as a border.
    page.Form().setColor("R1R2S4", "clRed");
    EXPECT_TRUE(cell->styleSheet().contains("border"));

    // A click opens the palette with 13 choices for this cell, and picking choice 9 both sets the
    // reaction and closes the palette.
    cell->click();
    ASSERT_TRUE(view.Palette()->isVisible());
    EXPECT_EQ(visibleChoices(), 13);
    widget<QToolButton>(*view.Palette(), "Choice9")->click();
    EXPECT_EQ(page.Reaction("R1R2S4"), 9);
    EXPECT_FALSE(view.Palette()->isVisible());

    // The R1S2 cell offers only 5 choices, against the 13 of R1R2S4.
    widget<QToolButton>(view, "R1S2")->click();
    EXPECT_EQ(visibleChoices(), 5);
    view.Palette()->hide(); // a click elsewhere
    // Hiding the palette from outside is mirrored into the model and picks nothing.
    EXPECT_FALSE(page.Form().visible(TformRadioRele::kPalette));
    EXPECT_EQ(page.Reaction("R1S2"), 0);
}

TEST_F(RelayPageViewTest, ARelayPageFitsThePagePaneAt1280x800)
{
    ASSERT_TRUE(ShowInPane(view));
    EXPECT_TRUE(ContentFitsPane(view));
    SaveScreenshotIfAsked(view);
}

TEST_F(RelayPageViewTest, ListIndicatorsFollowEnrolment)
{
    // The list view carries an indicator and an add-or-delete button for each of relays 1 to 5.
    RelayListPageView listView{list};
    for (int relay = 1; relay <= 5; ++relay) {
        EXPECT_NE(widget(listView, TFormRadioReleAll::IndicatorName(relay)), nullptr);
        EXPECT_NE(widget<QPushButton>(listView, TFormRadioReleAll::ButtonName(relay)), nullptr);
    }
    auto* indicator = widget<QLabel>(listView, "Shape3");
    // The free style is kept so that the change to the enrolled colour can be compared against it.
    const QString free = indicator->styleSheet();
    list.Form().setColor("Shape3", TFormRadioReleAll::kEnrolledColour);
    EXPECT_NE(indicator->styleSheet(), free);
    EXPECT_EQ(indicator->toolTip(), QStringLiteral("Радиореле добавлено"));
}

TEST(RelayTemplatesDialogTest, ListsSortedAndRenamesAndDeletesTheSelected)
{
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs apart, and the folder is emptied first in case an
    // earlier run left it behind.
    const fs::path folder = fs::path(::testing::TempDir()) / ("relay-dialog-" + std::to_string(getpid()));
    fs::remove_all(folder);
    RelayTemplateStore store(folder);
    std::string error;
    // Each name is saved with an empty template. ASSERT stops the test on the first failed save
    // and prints the store's error.
    for (const char* name : {"Свет", "Ворота", "Насос"})
        ASSERT_TRUE(store.Save(name, RelayTemplate{}, error)) << error;

    RelayTemplatesDialog dialog(store);
    auto* list = dialog.findChild<QListWidget*>("FileList");
    // The dialog lists the names sorted, so Ворота comes first and Свет last.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Ворота"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Свет"));
    for (const char* name : {"RenameButton", "Button2", "ExitButton"})
        EXPECT_NE(dialog.findChild<QPushButton*>(name), nullptr) << name;

    // Row 1 holds Насос. After the rename it sorts to the top, and the file on disk carries the
    // new name.
    list->setCurrentRow(1);
    ASSERT_TRUE(dialog.RenameSelected(QStringLiteral("Аварийный насос")));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Аварийный насос"));
    EXPECT_TRUE(fs::exists(folder / "Аварийный насос.rtmpl"));
    // After the rename, row 2 holds Свет, and deleting it removes its file too.
    list->setCurrentRow(2);
    ASSERT_TRUE(dialog.DeleteSelected());
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(fs::exists(folder / "Свет.rtmpl"));
    fs::remove_all(folder);
}

} // namespace
} // namespace nvx
