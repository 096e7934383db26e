// The SMS texts page's view on offscreen widgets: the shipped template appears on first show in its
// containers and tabs, a loaded template replaces the widgets, read-only texts cannot be typed in,
// and the containers fit the pane's width.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "PagePane.h"
#include "app/SmsPageView.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "pages/f_SMS.h"

namespace nvx {
namespace {

using namespace nvx::test;

// The first show of the form loads the shipped template into the widgets. Loading a template text
// then rebuilds them in the named container.
TEST(SmsPageView, TemplatesBuildTheirTextsInTheirContainers)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformSMS page{device};
    SmsPageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    // Setting the form's own name visible is what the page takes as its first show.
    page.Form().setVisible(page.Form().name(), true);
    QApplication::processEvents();

    auto* tabs = view.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Системные SMS");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Пользовательские SMS");
    auto* first = view.findChild<QLineEdit*>("Value1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text().toStdString(), "Тревога");
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(view.findChild<QWidget*>("SystemBox")->isAncestorOf(first));
    // The contents of every scroll area must fit within the pane width without a horizontal
    // scroll.
    for (QScrollArea* scroll : view.findChildren<QScrollArea*>())
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), kPaneWidth);
    // Legends on a tab not shown are not visible, so each tab is made current before its legends
    // are checked.
    for (int tab = 0; tab < 2; ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        for (QLabel* legend : view.findChildren<QLabel*>(QRegularExpression("^Legend"))) {
            if (legend->isVisible()) {
                EXPECT_LE(legend->sizeHint().width(), legend->width()) << legend->text().toStdString();
            }
        }
    }
    tabs->setCurrentIndex(0);
    SaveScreenshotIfAsked(view);

    std::string message;
    // The first Value carries r and becomes read-only; the second has only three fields and stays
    // editable.
    ASSERT_TRUE(page.LoadTemplateText("Title=Реле|3|RelayBox|0\nValue=Реле 1|вкл|128|1|r|0\nValue=Реле 2|выкл|129\n",
                                      message));
    QApplication::processEvents();
    // The loaded template has no SystemBox title, so the default one is hidden.
    EXPECT_FALSE(view.findChild<QLabel*>("TitleSystemBox")->isVisible());
    auto* relay = view.findChild<QLineEdit*>("Value1");
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(view.findChild<QWidget*>("RelayBox")->isAncestorOf(relay));
    EXPECT_TRUE(relay->isReadOnly());
    // RelayBox is on the second tab, so the relay text is visible only after that tab is made
    // current.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(relay->isVisible());
    EXPECT_FALSE(view.findChild<QLineEdit*>("Value2")->isReadOnly());
    // The template holds two texts, so no Value3 widget exists.
    EXPECT_EQ(view.findChild<QLineEdit*>("Value3"), nullptr);
}

// Tab order follows the digits in the legends ("Зона 1", "Зона 2", "Зона 3"), while the widget
// names follow creation order.
TEST(SmsPageView, TextsKeepTheirShareOfTheWidthAndTabByTheirLegendsDigits)
{
    TOutArray queue;
    TDevVeltra device{queue};
    TformSMS page{device};
    SmsPageView view{page};
    ASSERT_TRUE(ShowInPane(view));
    std::string message;
    ASSERT_TRUE(page.LoadTemplateText("Title=Зоны|2|SystemBox|0\nValue=Зона 3|a|1\nValue=Зона 1|b|2\n"
                                      "Value=Зона 2|c|3\n",
                                      message));
    QApplication::processEvents();
    auto* third = view.findChild<QLineEdit*>("Value1");
    auto* first = view.findChild<QLineEdit*>("Value2");
    auto* second = view.findChild<QLineEdit*>("Value3");
    ASSERT_TRUE(third && first && second);
    // Walks the focus chain past labels and other widgets to the next line edit.
    const auto nextText = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (!qobject_cast<QLineEdit*>(next))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextText(first), second);
    EXPECT_EQ(nextText(second), third);

    const int wide = first->width();
    const int wideLeft = second->x();
    // Halving the pane should roughly halve each text's width and left edge, within one eighth of
    // the wide value.
    view.resize(kPaneWidth / 2, kPaneHeight);
    QApplication::processEvents();
    EXPECT_NEAR(first->width(), wide / 2, wide / 8) << "a text keeps its share of the width";
    EXPECT_NEAR(second->x(), wideLeft / 2, wideLeft / 8);
}

}  // namespace
}  // namespace nvx
