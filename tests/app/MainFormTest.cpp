// The main window without a device: start-up on an empty settings folder, the first activation's
// connection dialog, the settings files written at exit, the window geometry, the message log's file.
#include "app/MainForm.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <climits>

#include "MainFormTestSupport.h"
#include "app/ConnectDlg.h"
#include "app/NvxPageView.h"
#include "core/Codec.h"
#include "core/IniFile.h"
#include "device/FactoryDefaults.h"
#include "shell/Session.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

// A failed load is recorded as a non-fatal failure and the unloaded file is still returned, so
// later reads give their defaults.
IniFile Loaded(const QString& path)
{
    IniFile ini(path.toStdString());
    EXPECT_TRUE(ini.Load());
    return ini;
}

// The inner scope destroys the window and session before the files are read, so the settings
// written at exit are on disk.
TEST(MainForm, StartsOnTheSensorPageAsksOnceForTheConnectionAndWritesItsSettingsAtExit)
{
    ConfigFolder config;
    {
        Session session;
        TForm1 window(session);
        // Rejecting the dialog stands for a user who cancels it.
        const ModalAnswer<TdlgConnect> asked([](TdlgConnect& dialog) { dialog.reject(); });
        window.show();
        // Waits both for the answer and for no modal to remain open.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return asked.done() && !QApplication::activeModalWidget(); }, 5000));

        EXPECT_EQ(window.windowTitle(),
                  QStringLiteral("Настройка \"Датчик движения с защитой от животных\" v " NVX_VERSION));
        // The start page is shown by an NvxPageView, and the page tree is hidden.
        EXPECT_TRUE(qobject_cast<NvxPageView*>(window.findChild<QStackedWidget*>("PageArea")->currentWidget()));
        EXPECT_FALSE(window.findChild<QTreeWidget*>("tv1")->isVisible());
        // Cancelled: nothing changed.
        EXPECT_FALSE(session.LinkExists());
        EXPECT_TRUE(window.findChild<QAction*>("tbtnConnect")->isEnabled());
        EXPECT_FALSE(window.findChild<QAction*>("tbtnDisconnect")->isEnabled());

        // Only the first activation asks.
        window.hide();
        const ModalAnswer<TdlgConnect> again([](TdlgConnect& dialog) { dialog.reject(); });
        window.show();
        // Gives an unwanted dialog 200 ms to appear.
        QTest::qWait(200);
        EXPECT_FALSE(again.done());
    }
    const IniFile ini = Loaded(config.file("current.ini"));
    // Each read's default is the opposite of the expected value, so a missing key fails the check.
    EXPECT_TRUE(ini.ReadBool("Connect", "rb1", false));
    EXPECT_FALSE(ini.ReadBool("Connect", "rb2", true));
    EXPECT_EQ(ini.ReadString("Connect", "MasterKey", ""), kFactoryMasterKey);
    EXPECT_TRUE(ini.ReadBool("Connect", "RTS", false));
    // Only the presence of these values is checked, not their contents.
    EXPECT_TRUE(ini.ValueExists("Debug", "Memo"));
    EXPECT_TRUE(ini.ValueExists("Debug", "Log"));
    EXPECT_TRUE(Loaded(config.file("windows.ini")).ValueExists("Form1", "xForm.Left"));
}

TEST(MainForm, KeyboardCommandsReachTheShellBeforeTheControls)
{
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    const ModalAnswer<TdlgConnect> asked([](TdlgConnect& dialog) { dialog.reject(); });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.done() && !QApplication::activeModalWidget(); }, 5000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The search is limited to pnlLog so it finds the log's Memo1. The shortcuts must work even
    // while this text control has the focus.
    QWidget* focused = window.findChild<QWidget*>("pnlLog")->findChild<QPlainTextEdit*>("Memo1");
    focused->setFocus();

    auto* tree = window.findChild<QTreeWidget*>("tv1");
    // The count before the first toggle, used to show that the second toggle restores it.
    const int nodes = tree->topLevelItemCount();
    QTest::keyClick(focused, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    const auto relays = tree->findItems(QStringLiteral("Радиореле"), Qt::MatchExactly);
    ASSERT_EQ(relays.size(), 1);
    // The first Ctrl+Alt+R adds a relay branch with five children, and the second removes it
    // again.
    EXPECT_EQ(relays[0]->childCount(), 5);
    QTest::keyClick(focused, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(tree->topLevelItemCount(), nodes);
    EXPECT_TRUE(tree->findItems(QStringLiteral("Радиореле"), Qt::MatchExactly).isEmpty());

    // Ctrl+Alt+D must end the log with the filter message, and is waited for up to 2 s.
    QTest::keyClick(focused, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return focused->property("plainText").toString().endsWith("Режим фильтрации включен"); },
        2000));
}

TEST(MainForm, FirmwareFromFileIsUnlockedOnlyByItsKey)
{
    // Only the exact key unlocks the update, while a change of case or an empty value leaves both
    // controls hidden.
    const std::pair<const char*, bool> cases[] = {{"zobqex", true}, {"Zobqex", false}, {"", false}};
    for (const auto& [key, unlocked] : cases) {
        SCOPED_TRACE(key);
        ConfigFolder config;
        // Written before the Session is built, so it is read at start-up.
        config.write("current.ini", std::string("[Update]\r\nUpdatePanelVersion=") + key + "\r\n");
        Session session;
        TForm1 window(session);
        EXPECT_EQ(window.findChild<QAction*>("mnuUpdate")->isVisible(), unlocked);
        QStatusBar* bar = window.statusBar();
        // isVisibleTo is used because the window is never shown.
        EXPECT_EQ(bar->findChild<QProgressBar*>("ProgressBar1")->isVisibleTo(bar), unlocked);
    }
}

TEST(MainForm, ReportsSettingsThatCannotBeSaved)
{
    ConfigFolder config;
    // The answer must exist before the scope closes, since the failed save is reported as the
    // window is destroyed.
    ASSERT_TRUE(QDir().mkdir(config.file("current.ini")));  // a folder where the file belongs
    QString reported;
    const ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        reported = box.text();
        box.accept();
    });
    {
        Session session;
        TForm1 window(session);
    }
    EXPECT_TRUE(reported.contains("current.ini")) << reported.toStdString();
}

TEST(MainForm, KeepsItsGeometryInWindowsIni)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        std::string windowsIni;
        // For example, "no left edge" leaves the QRect null, so isValid is false and only the size
        // and centring are checked.
        QRect expected;  // null: centred on the screen, size only
        QSize size;
    };
    const Case cases[] = {
        {"placed", "[Form1]\r\nxForm.Left=30\r\nxForm.Top=40\r\nxForm.Width=500\r\nxForm.Height=400\r\n",
         QRect(30, 40, 500, 400), {}},
        {"no left edge", "[Form1]\r\nxForm.Top=40\r\nxForm.Width=500\r\nxForm.Height=400\r\n", {},
         {500, 400}},
        {"off every screen",
         "[Form1]\r\nxForm.Left=9000\r\nxForm.Top=40\r\nxForm.Width=500\r\nxForm.Height=400\r\n", {},
         {500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFolder config;
        config.write("windows.ini", c.windowsIni);
        Session session;
        TForm1 window(session);
        EXPECT_FALSE(window.isMaximized());
        if (c.expected.isValid()) {
            EXPECT_EQ(window.geometry(), c.expected);
        } else {
            EXPECT_EQ(window.geometry().size(), c.size);
            // The window's centre may differ from the screen's by at most 2 px in total across x
            // and y.
            EXPECT_LE((window.geometry().center() - screen.center()).manhattanLength(), 2);
        }
    }

    // Checks that a maximized state saved at exit comes back maximized, with the normal geometry
    // kept.
    ConfigFolder config;
    {
        Session session;
        TForm1 window(session);
        // The geometry is set before maximizing, so it becomes the normal geometry that must be
        // restored.
        window.setGeometry(30, 40, 500, 400);
        window.setWindowState(Qt::WindowMaximized);
    }
    EXPECT_TRUE(Loaded(config.file("windows.ini")).ReadBool("Form1", "xForm.WindowState", false));
    Session session;
    TForm1 window(session);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.normalGeometry(), QRect(30, 40, 500, 400));
}

TEST(MainForm, StartsOnTheScreenAndClosesCleanlyWhateverItsFilesSay)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string intMax = std::to_string(INT_MAX);
    const std::string intMin = std::to_string(INT_MIN);
    ConfigFolder config;
    // Edge values: coordinates far off screen, INT_MAX and INT_MIN sizes, an empty window state
    // and a negative tool bar width.
    config.write("windows.ini", "[Form1]\r\nxForm.Left=100000\r\nxForm.Top=" + intMax +
                                    "\r\nxForm.Width=100000\r\nxForm.Height=" + intMax +
                                    "\r\nxForm.WindowState=\r\ntv1.Width=" + intMin +
                                    "\r\npnlLog.Height=" + intMax + "\r\nToolBar1.Width=-1\r\n");
    // Column widths at both limits, empty and not a number, plus extreme values in other pages'
    // sections.
    config.write("current.ini", "[formHistory]\r\nwidth0=" + intMax + "\r\nwidth1=" + intMin +
                                    "\r\nwidth2=100000\r\nwidth3=\r\nwidth4=wide\r\n"
                                    "[formATests]\r\nminDelay=" + intMax + "\r\n"
                                    "[formCommon]\r\nshowOuts=" + intMin + "\r\n");
    QSize shown;
    {
        Session session;
        TForm1 window(session);
        const ModalAnswer<TdlgConnect> asked([](TdlgConnect& dialog) { dialog.reject(); });
        window.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return asked.done() && !QApplication::activeModalWidget(); }, 5000));
        shown = window.size();
        // The screen's size, give or take what the window's own layout needs at the least.
        EXPECT_TRUE(area.contains(window.geometry().topLeft()));
        // For example, a 1920 px wide area allows a window up to 2400 px wide.
        EXPECT_LE(window.width(), area.width() * 5 / 4);
        EXPECT_LE(window.height(), area.height() * 5 / 4);
        auto* log = window.findChild<QWidget*>("pnlLog");
        EXPECT_LT(log->height(), window.height());
        const auto* grid = window.findChild<QTableWidget*>("StringGrid1");
        ASSERT_TRUE(grid);
        for (int column = 0; column < grid->columnCount(); ++column)
            EXPECT_LE(grid->columnWidth(column), area.width()) << column;
        // Closed explicitly, so the close path runs before destruction.
        window.close();
    }
    // What is written back is what was shown.
    const IniFile windows = Loaded(config.file("windows.ini"));
    // The size written back is the clamped size that was shown, not the 100000 from the file.
    EXPECT_EQ(windows.ReadInteger("Form1", "xForm.Width", -1), shown.width());
    EXPECT_EQ(windows.ReadInteger("Form1", "xForm.Height", -1), shown.height());
    const IniFile current = Loaded(config.file("current.ini"));
    // All five history columns, including the empty and "wide" ones, must come back within zero
    // and the screen width.
    for (int column = 0; column < 5; ++column) {
        const int width = current.ReadInteger("formHistory", "width" + std::to_string(column), -1);
        EXPECT_GE(width, 0) << column;
        EXPECT_LE(width, area.width()) << column;
    }
}

TEST(MainForm, SavesTheMessageLogInCp1251AndReportsAFailedSave)
{
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    session.Queue().PostLog("Режим фильтрации включен", true, false);
    session.Queue().PostLog("<- com:  OK", true, false);
    // Tick is called so the posted lines reach the log before it is saved.
    session.Tick();
    // Pages have controls of the same names; the log's own button sits on the log panel.
    auto* save = window.findChild<QWidget*>("pnlLog")->findChild<QPushButton*>("RzBitBtn2");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), QStringLiteral("Сохранить"));

    // `beforeWrite` runs once the file is chosen, before the log is written to it.
    auto saveAs = [&](const QString& path, const std::function<void()>& beforeWrite) {
        // For example, "журнал" is chosen as "журнал.txt".
        const QString chosen = path.endsWith(".txt") ? path : path + ".txt";  // the extension is added
        const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            // The dialog leaves its file name alone while that field has the focus, which it gets
            // some time after opening.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    if (QWidget* focused = dialog.focusWidget())
                        focused->clearFocus();
                    dialog.selectFile(path);
                    return dialog.selectedFiles() == QStringList{chosen};
                },
                5000));
            static_cast<QDialog&>(dialog).accept();  // through the public slot
            // Runs after the dialog has closed on its choice and before the log is written.
            beforeWrite();
        });
        save->click();
        EXPECT_TRUE(answer.done());
    };
    saveAs(config.file("журнал"), [] {});
    // Each line ends in CR LF, and the text is encoded in Cp1251.
    EXPECT_EQ(config.read("журнал.txt"), ToCp1251("Режим фильтрации включен\r\n<- com:  OK\r\n"));

    QString reported;
    const ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        reported = box.text();
        box.accept();
    });
    // The file dialog refuses a folder that does not exist; this one goes after the choice.
    const QString folder = config.file("папка");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder exists while the dialog checks the path and is removed just before the write, so
    // the save fails and is reported by name.
    saveAs(folder + "/журнал.txt", [&] { QDir(folder).removeRecursively(); });
    EXPECT_TRUE(answer.done());
    EXPECT_TRUE(reported.contains(QStringLiteral("журнал.txt"))) << reported.toStdString();
}

}  // namespace
}  // namespace nvx
