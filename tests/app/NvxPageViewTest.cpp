/*
 * Checks how NvxPageView shows a TFormNVX page: the note's text and its bold runs, the button's
 * picture compared pixel by pixel with the rendered SVG resources, the button's action, its busy
 * state while a write runs, the layout at several pane sizes, and that the page survives its view.
 * The fixture keeps one page and builds the view on it through makeView, which finds the note,
 * button, busy label and stop button by their object names. The test that has to change a page
 * before any view exists builds a fresh page and view for each case instead.
 */
#include "app/NvxPageView.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>

#include "pages/f_NVX.h"

// Defined in the global namespace, next to QRect, so gtest finds it by argument-dependent lookup
// and prints failed rectangles as "x,y wxh".
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace nvx {
namespace {

// The exact note for a sensor without protection. Tests compare the whole text, so these strings
// have to match the page's text character for character.
const QString kOffText = QStringLiteral(
    "К программе подключен датчик \"NVX\" без защиты от животных.\n"
    "Если вы хотите включить функцию защиты от животных до 10 кг - нажмите кнопку.");
const QString kOnText = QStringLiteral(
    "К программе подключен датчик \"NVX\" с защитой от животных.\n"
    "Если вы хотите отлючить функцию защиты от животных до 10 кг - нажмите кнопку.");

// Renders the SVG onto a transparent 256x256 image, in the same format Shown produces, so the two
// images can be compared with ==.
QImage Rendered(const QString& path)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 256, 256));
    return image;
}

QImage Shown(const QToolButton& button)
{
    // Converted to the same format as Rendered, because QImage equality also compares formats.
    return button.icon().pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether every character of `fragment` in the document has the given boldness.
::testing::AssertionResult AllBold(const QTextDocument& doc, const QString& fragment, bool bold)
{
    const QTextCursor found = doc.find(fragment);
    if (found.isNull())
        return ::testing::AssertionFailure() << "no \"" << fragment.toStdString() << "\"";
    // A cursor's charFormat is the format of the character before its position. Positions
    // selectionStart+1 through selectionEnd therefore cover each character of the fragment once.
    for (int pos = found.selectionStart() + 1; pos <= found.selectionEnd(); ++pos) {
        // QTextCursor needs a non-const document, and it is only read here.
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(pos);
        if ((c.charFormat().fontWeight() >= QFont::Bold) != bold)
            return ::testing::AssertionFailure() << "character " << pos << " of \"" << fragment.toStdString()
                                                 << "\" is " << (bold ? "not bold" : "bold");
    }
    return ::testing::AssertionSuccess();
}

class NvxPageViewTest : public ::testing::Test {
protected:
    // An ASSERT failure returns only from this helper, so the test goes on with null pointers.
    void makeView()
    {
        view = std::make_unique<NvxPageView>(page);
        note = view->findChild<QTextBrowser*>("RzRichEdit1");
        button = view->findChild<QToolButton*>("CatButton");
        busy = view->findChild<QLabel*>("lbBusy");
        stop = view->findChild<QPushButton*>("btnStop");
        ASSERT_NE(note, nullptr);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(busy, nullptr);
        ASSERT_NE(stop, nullptr);
    }

    // Processes events after the window is exposed, so the layout has settled before it is
    // measured.
    void showAt(QSize size)
    {
        view->resize(size);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::processEvents();
    }

    // Declared before view, so it is destroyed after the view that shows it.
    TFormNVX page;
    std::unique_ptr<NvxPageView> view;
    QTextBrowser* note = nullptr;
    QToolButton* button = nullptr;
    QLabel* busy = nullptr;
    QPushButton* stop = nullptr;
};

TEST_F(NvxPageViewTest, ShowsThePagesStateWhenMadeAndWhenItChanges)
{
    using Step = std::function<void(TFormNVX&)>;
    const Step nothing = [](TFormNVX&) {};
    const auto read = [](bool on) { return [on](TFormNVX& p) { p.SetPetImmune(on); }; };
    const Step ended = [](TFormNVX& p) { p.LinkEnded(); };
    const Step panel = [](TFormNVX& p) { p.ShowOtherDevice(10, 45); };
    struct Case {
        const char* what;
        Step beforeView;  // what happened before the view exists (the first read ran earlier)
        Step afterView;
        QString text;     // the whole text, or its start for the explanations of an unknown state
        const char* picture;
    };
    const Case cases[] = {
        {"untouched page", nothing, nothing,
         "Состояние датчика неизвестно: программа не подключена к датчику.\nПодключите датчик \"NVX\"",
         ":/nvx/pet_unknown.svg"},
        {"read on", nothing, read(true), kOnText, ":/nvx/pet_on.svg"},
        {"read off", nothing, read(false), kOffText, ":/nvx/pet_off.svg"},
        {"read on before the view", read(true), nothing, kOnText, ":/nvx/pet_on.svg"},
        {"on, then off", read(true), read(false), kOffText, ":/nvx/pet_off.svg"},
        {"on, then the link ended", read(true), ended,
         "Состояние датчика неизвестно: программа отключена от датчика.\n", ":/nvx/pet_unknown.svg"},
        {"a panel on the cable", nothing, panel,
         "К программе подключен не датчик \"NVX\", а охранная панель (версия прошивки 45).\n",
         ":/nvx/pet_unknown.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes its own page, so the view is reset before the page it shows goes out of
        // scope.
        view.reset();
        TFormNVX fresh;
        c.beforeView(fresh);
        // Built directly instead of through makeView, which would bind the view to the fixture's
        // page.
        view = std::make_unique<NvxPageView>(fresh);
        note = view->findChild<QTextBrowser*>("RzRichEdit1");
        button = view->findChild<QToolButton*>("CatButton");
        c.afterView(fresh);
        EXPECT_TRUE(note->toPlainText().startsWith(c.text)) << note->toPlainText().toStdString();
        // The on and off texts must match exactly. For unknown states, only the first line is
        // checked, and that line must be bold.
        if (c.text == kOnText || c.text == kOffText)
            EXPECT_EQ(note->toPlainText(), c.text);  // exact: no space left by the file's line end
        else
            EXPECT_TRUE(AllBold(*note->document(), c.text.section('\n', 0, 0), true));
        EXPECT_EQ(Shown(*button), Rendered(c.picture));
        view.reset();
    }
}

TEST_F(NvxPageViewTest, NoteKeepsItsBoldRuns)
{
    makeView();
    page.SetPetImmune(true);
    const QTextDocument& on = *note->document();
    EXPECT_TRUE(AllBold(on, "с защитой от животных", true));
    EXPECT_TRUE(AllBold(on, "отлючить", true));
    EXPECT_TRUE(AllBold(on, "защиты от животных до 10 кг", true));
    EXPECT_TRUE(AllBold(on, "К программе подключен датчик", false));
    EXPECT_TRUE(AllBold(on, "нажмите кнопку", false));

    page.SetPetImmune(false);
    EXPECT_TRUE(AllBold(*note->document(), "без защиты от животных", true));
    EXPECT_TRUE(AllBold(*note->document(), "Если вы хотите", false));
}

TEST_F(NvxPageViewTest, ClickRunsTheButtonsAction)
{
    int runs = 0;
    page.Form().setAction("CatButton", [&] { ++runs; });
    // Marks a sensor as connected before the view is made, so the button starts enabled.
    page.SensorConnected();
    makeView();
    showAt(QSize(800, 600));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    // Disabling through the model disables the widget, and a click on it then does nothing.
    page.Form().setEnabled("CatButton", false);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

// The shell's press: the page keeps showing what was read, disables the button, says what runs and
// offers the stop (also on Escape) until the write ends.
TEST_F(NvxPageViewTest, ButtonIsDisabledAndSaysSoWhileTheWriteRuns)
{
    int writes = 0;
    int stops = 0;
    // The press starts a write through the page, so the view's busy state comes from the page.
    page.Form().setAction("CatButton", [&] { page.Press(true, [&] { ++writes; }, [] {}); });
    page.Form().setAction("btnStop", [&] { ++stops; });
    makeView();
    showAt(QSize(800, 600));
    EXPECT_FALSE(button->isEnabled());  // no sensor yet
    EXPECT_TRUE(button->toolTip().contains("подключен датчик"));

    page.SensorConnected();
    page.SetPetImmune(false);
    EXPECT_TRUE(button->toolTip().contains("включить"));
    EXPECT_TRUE(busy->isHidden());
    EXPECT_TRUE(stop->isHidden());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(page.Requested());
    EXPECT_EQ(Shown(*button), Rendered(":/nvx/pet_off.svg"));  // not what was asked, what was read
    EXPECT_EQ(note->toPlainText(), kOffText);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->text().startsWith("Запись в датчик: включение"));
    // While busy, the button's tooltip is the same as the busy label.
    EXPECT_EQ(button->toolTip(), busy->text());
    EXPECT_TRUE(stop->isVisible());

    // The button is disabled, so the second click starts no second write.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    // Escape runs the stop action just as the stop button does.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(stops, 1);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(stops, 2);

    // The end of the link clears the busy state and shows the unknown picture.
    page.LinkEnded();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(busy->isHidden());
    EXPECT_TRUE(stop->isHidden());
    EXPECT_EQ(Shown(*button), Rendered(":/nvx/pet_unknown.svg"));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    // With nothing running, Escape no longer reaches the stop action.
    EXPECT_EQ(stops, 2);  // nothing runs
}

// What the installer sees: the note never scrolls, the picture stays whole and centred and changes
// with the state on screen (its badge turns from red to green); a pane too small for both scrolls;
// coming back to a size gives the same layout as before.
TEST_F(NvxPageViewTest, LayoutAtPaneSizes)
{
    const QByteArray grabDir = qgetenv("NVX_GRAB_DIR");  // set it to look at the page
    struct Case {
        const char* what;
        QSize size;
        bool pageScrolls;
    };
    const Case cases[] = {
        {"pane of a 1280x800 window", QSize(960, 690), false},
        {"small pane", QSize(380, 330), true},
        {"large pane again", QSize(960, 690), false},
    };
    // The existing comment gives the reason: the button has to be enabled so its picture is not
    // drawn greyed.
    page.SensorConnected();  // a disabled button would draw its picture greyed
    makeView();
    const auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Keyed by width, height and state, so the layout from the first visit to a size is kept for
    // comparison.
    std::map<std::tuple<int, int, bool>, std::pair<QRect, QRect>> first;  // note and button by size and state
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool on : {false, true}) {
            SCOPED_TRACE(on ? "on" : "off");
            page.SetPetImmune(on);
            showAt(c.size);
            EXPECT_FALSE(note->verticalScrollBar()->isVisible());
            EXPECT_GE(note->height(), note->document()->size().height());
            // The note fits its text with at most 40 px to spare, and its own scroll bar never
            // appears.
            EXPECT_LE(note->height(), note->document()->size().height() + 40);  // a line of slack at most
            EXPECT_EQ(button->size(), QSize(270, 270));
            // The 270 px button is centred in its parent to within 1 px and sits below the note.
            EXPECT_NEAR(button->geometry().center().x(), button->parentWidget()->rect().center().x(), 1);
            EXPECT_GE(button->y(), note->geometry().bottom());
            EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.pageScrolls);
            // The third case repeats the first size, so its note and button must land exactly
            // where they did before.
            const auto [seen, isNew] = first.try_emplace({c.size.width(), c.size.height(), on},
                                                          note->geometry(), button->geometry());
            if (!isNew) {
                EXPECT_EQ(note->geometry(), seen->second.first);
                EXPECT_EQ(button->geometry(), seen->second.second);
            }

            // The note has no box of its own: it lies on the page's face like the rest of the page.
            const QImage page = view->grab().toImage();
            // Compares a pixel near the note's right edge with one 10 px left of the button, at
            // half its 270 px height.
            EXPECT_EQ(page.pixelColor(note->mapTo(view.get(), QPoint(note->width() - 3, note->height() / 2))),
                      page.pixelColor(button->mapTo(view.get(), QPoint(-10, 135))));

            const QImage shot = button->grab().toImage();
            // Reads one pixel of the button's grab as its badge, where green above red stands for
            // on.
            const QColor badge = shot.pixelColor(7 + 212, 7 + 75);
            EXPECT_EQ(badge.green() > badge.red(), on) << badge.name().toStdString();
            // Saves a screenshot for each size and state into the folder named by NVX_GRAB_DIR.
            if (!grabDir.isEmpty())
                view->grab().save(QString("%1/nvx_page_%2_%3x%4.png")
                                      .arg(QString::fromLocal8Bit(grabDir), on ? "on" : "off")
                                      .arg(c.size.width())
                                      .arg(c.size.height()));
        }
    }
}

// After its view is destroyed, the page must still accept state changes and hold its value.
TEST_F(NvxPageViewTest, PageOutlivesItsView)
{
    makeView();
    view.reset();
    page.SetPetImmune(true);
    page.Form().setEnabled("CatButton", false);
    EXPECT_TRUE(page.PetImmune());
}

}  // namespace
}  // namespace nvx
