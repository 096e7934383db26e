// The window on a panel page opened by identifier: its page commands in the tool bar and menus, the
// shortcuts, their state with the connection and a running job, stop, the history's buttons, and the
// refusal of an identifier without a page. Against the emulated panel on a pseudo-terminal.
#include "app/MainForm.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "MainFormTestSupport.h"
#include "app/ConnectDlg.h"
#include "app/StartOptions.h"
#include "device/PageDirectory.h"
#include "shell/Session.h"
#include "tests/support/DevSimProcess.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

// Upper bound for every wait on the emulated panel. The reply delays some tests ask for, 30 or 40
// ms per answer, stay well under it.
constexpr int kLinkTimeoutMs = 15000;
// The ten actions every panel page shows, which the tests expect to be enabled only while
// connected and idle. They are looked up by name, and a name with no action makes action() return
// null, so the test crashes instead of failing.
constexpr const char* kPageCommands[] = {"tbtnRead", "tbtnWrite",  "tbtnReadAll", "tbtnWriteAll", "mnuRead",
                                         "mnuWrite", "mnuReadAll", "mnuWriteAll", "N1",           "N2"};

// The window started on a page, connected through its own connection dialog to the emulated panel.
class PanelWindow {
public:
    // Members are built in declaration order, so the emulated panel is started and the settings
    // folder exists before the Session and window are made. The page is opened only after both
    // exist.
    PanelWindow(int pageId, const std::vector<std::string>& panelOptions = {})
        : panel(WithDevice(panelOptions)), window(session)
    {
        session.OpenPage(pageId);
    }

    // Returns false if no link is up within kLinkTimeoutMs. Later dialogs are not answered,
    // because the ModalAnswer is a local that ends when Connect returns.
    bool Connect()
    {
        // The answer has to exist before show(), because showing the window is what raises the
        // connection dialog. It puts the pseudo-terminal's path in the port field of the session's
        // dialog model, then presses OK on the shown dialog.
        const ModalAnswer<TdlgConnect> dialog([this](TdlgConnect& shown) {
            session.ConnectDialog().setText("ComPorts", panel.portPath());
            shown.findChild<QPushButton*>("OKBtn")->click();
        });
        window.show();
        window.activateWindow();
        // An enabled mnuDisconnect means the link is up. The second condition also waits out any
        // dialog or message box still open.
        return QTest::qWaitFor(
            [&] { return session.MainForm().enabled("mnuDisconnect") && !QApplication::activeModalWidget(); },
            kLinkTimeoutMs);
    }

    // Returns null when no action has that name, and callers dereference it directly.
    QAction* action(const char* name) { return window.findChild<QAction*>(name); }
    // Page(pageId) is dereferenced without a check, so pageId must be a page the session already
    // holds.
    FormModel& page(int pageId) { return session.Page(pageId)->Form(); }
    bool Idle()
    {
        // Waits both for the session to report no job and for tbtnRead to be enabled, so callers
        // see the actions in their settled state. On a page whose tbtnRead stays off, such as the
        // signal map, this only times out.
        return QTest::qWaitFor([&] { return !session.JobRunning() && action("tbtnRead")->isEnabled(); },
                               kLinkTimeoutMs);
    }
    // The keys go where a person's would: to the active window's focused control.
    void Press(Qt::KeyboardModifiers modifiers, Qt::Key key)
    {
        // Key clicks go to the focused widget, so the window must be active first. An ASSERT
        // failure here returns only from Press, and the calling test carries on.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focused = QApplication::focusWidget();
        // Falls back to the window itself when no widget has the focus.
        QTest::keyClick(focused ? focused : &window, key, modifiers);
    }

    test::DevSimProcess panel;
    ConfigFolder config;
    Session session;
    TForm1 window;

private:
    // Takes the options by value so it can prepend to them; {"--history","40"} becomes
    // {"--device","panel","--history","40"}.
    static std::vector<std::string> WithDevice(std::vector<std::string> options)
    {
        options.insert(options.begin(), {"--device", "panel"});
        return options;
    }
};

// No connection is made and no page is opened, so the window stays on its start page.
// QAction::isVisible reports the action's own visible flag, which is why the checks work on a
// window that is never shown.
TEST(MainFormPageCommands, TheSensorPageKeepsItsOwnButtonAndEveryPanelPageShowsTheCommands)
{
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    auto shown = [&](const char* name) { return window.findChild<QAction*>(name)->isVisible(); };
    EXPECT_FALSE(shown("tbtnRead"));
    EXPECT_FALSE(shown("mnuSave"));
    // The history's colours are its events', not exchange marks: no legend there.
    const std::pair<int, bool> pages[] = {{page_id::kGeneral, true},
                                          {page_id::kHistory, false},
                                          {page_id::kKeypads, true},
                                          {page_id::kRelayList, true}};
    for (const auto& [pageId, legend] : pages) {
        SCOPED_TRACE(pageId);
        session.OpenPage(pageId);
        for (const char* name : kPageCommands)
            EXPECT_TRUE(shown(name)) << name;
        for (const char* name : {"tbtnCalcel", "mnuSave", "mnuLoad"})
            EXPECT_TRUE(shown(name)) << name;
        // isVisibleTo(&window) is used because the window is never shown, so plain isVisible would
        // be false for every widget.
        EXPECT_EQ(window.findChild<QWidget*>("lbMarks")->isVisibleTo(&window), legend);
    }
    // Coming back to the sensor page must hide the commands again, not just leave them as the last
    // panel page set them.
    session.OpenPage(page_id::kMotionSensor);
    EXPECT_FALSE(shown("tbtnRead"));
    EXPECT_FALSE(shown("mnuReadAll"));
    EXPECT_FALSE(window.findChild<QWidget*>("lbMarks")->isVisibleTo(&window));
}

TEST(MainFormPageCommands, ShortcutsReadAndWriteAPageAndTheCommandsFollowTheLinkAndTheRunningJob)
{
    // Answers slow enough for the running read to be seen.
    PanelWindow w(page_id::kGeneral, {"--set", "o=1A2B", "--reply-delay-ms", "40"});
    // The read back after a write has its own tests; here it would race the refused write's mark.
    w.window.findChild<QAction*>("mnuVerify")->setChecked(false);
    // Before connecting, every page command and stop is off.
    for (const char* name : kPageCommands)
        EXPECT_FALSE(w.action(name)->isEnabled()) << name << " before connecting";
    EXPECT_FALSE(w.action("tbtnCalcel")->isEnabled());
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    for (const char* name : kPageCommands)
        EXPECT_TRUE(w.action(name)->isEnabled()) << name << " connected";
    EXPECT_FALSE(w.action("tbtnCalcel")->isEnabled()) << "nothing runs";
    FormModel& general = w.page(page_id::kGeneral);

    // Ctrl+R reads the current page.
    w.Press(Qt::ControlModifier, Qt::Key_R);
    // While the read runs every command but stop is locked, the shortcut's menu item included.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.action("tbtnCalcel")->isEnabled(); }, kLinkTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.action("tbtnRead")->isEnabled(); }, kLinkTimeoutMs));
    EXPECT_FALSE(w.action("mnuRead")->isEnabled());
    EXPECT_FALSE(w.action("mnuWriteAll")->isEnabled());
    EXPECT_FALSE(w.action("mnuLoad")->isEnabled());
    ASSERT_TRUE(w.Idle()) << w.panel.trace();
    // The emulator was started with o set to 1A2B. After the read, etO shows it and lbO is blue,
    // unlike the red a refused write leaves further on.
    EXPECT_EQ(general.text("etO"), "1A2B");
    EXPECT_EQ(general.get("lbO").fontColor, "clBlue");
    EXPECT_FALSE(w.action("tbtnCalcel")->isEnabled());
    EXPECT_TRUE(w.action("mnuRead")->isEnabled());

    // The edited field is written with Ctrl+W, and success is judged by the emulator's own state,
    // not by the form.
    general.setText("etO", "0C0D");
    w.Press(Qt::ControlModifier, Qt::Key_W);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel.state()["o"] == "0C0D"; }, kLinkTimeoutMs))
        << w.panel.trace();
    ASSERT_TRUE(w.Idle());
    EXPECT_EQ(general.get("lbO").fontColor, "clBlue");

    // A refused write is marked, never reported as written.
    w.panel.control("reject +o=");
    general.setText("etO", "0E0F");
    w.action("tbtnWrite")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return general.get("lbO").fontColor == "clRed"; }, kLinkTimeoutMs));
    // The panel keeps the value from the last accepted write.
    EXPECT_EQ(w.panel.state()["o"], "0C0D");

    ASSERT_TRUE(w.Idle());
    // The commands are checked right after the trigger, with no wait.
    w.action("mnuDisconnect")->trigger();
    for (const char* name : kPageCommands)
        EXPECT_FALSE(w.action(name)->isEnabled()) << name << " disconnected";
    // Ctrl+R while disconnected must not bring a link back.
    w.Press(Qt::ControlModifier, Qt::Key_R);
    EXPECT_FALSE(w.session.LinkExists());
}

// On the signal map, the per-page read and write stay off after connecting, while read all is on.
TEST(MainFormPageCommands, ConnectingOnTheSignalMapLeavesItsReadAndWriteOff)
{
    PanelWindow w(page_id::kSignalTable);
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    for (const char* name : {"tbtnRead", "mnuRead", "tbtnWrite", "mnuWrite"})
        EXPECT_FALSE(w.action(name)->isEnabled()) << name;
    EXPECT_TRUE(w.action("mnuReadAll")->isEnabled());
    EXPECT_FALSE(w.window.findChild<QWidget*>("lbMarks")->isVisible()) << "the map has marks of its own";
}

TEST(MainFormPageCommands, ARelayPageOpensOnceTheReadRelayListShowsItsRelayAdded)
{
    // The second relay (its state query +df1) is added.
    PanelWindow w(502, {"--set", "df1=11" + std::string(36, '0')});
    ASSERT_TRUE(w.session.CurrentPage());
    EXPECT_EQ(w.session.CurrentPage()->PageId(), page_id::kRelayList) << "not known to be added yet";
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    EXPECT_EQ(w.session.CurrentPage()->PageId(), page_id::kRelayList);
    w.Press(Qt::ControlModifier, Qt::Key_R);
    // Once Ctrl+R has read the relay list, the session moves on to the page asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.session.CurrentPage()->PageId() == 502; }, kLinkTimeoutMs))
        << w.panel.trace();
}

TEST(MainFormPageCommands, StopEndsReadAllAfterThePageItIsReading)
{
    // With 40 history records and a 30 ms delay per answer, read all runs long enough to be
    // stopped part way.
    PanelWindow w(page_id::kGeneral, {"--history", "40", "--reply-delay-ms", "30"});
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    // Accepts a completion box if one appears, and records that it did.
    const ModalAnswer<QMessageBox> completion([](QMessageBox& box) { box.accept(); });
    // Ctrl+Shift+R runs read all.
    w.Press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.action("tbtnCalcel")->isEnabled(); }, kLinkTimeoutMs));
    w.action("tbtnCalcel")->trigger();
    ASSERT_TRUE(w.Idle()) << w.panel.trace();
    // Gives a late completion box 300 ms to appear before checking that none did.
    QTest::qWait(300);
    EXPECT_FALSE(completion.done()) << "a stopped read all says it completed";
    // History is the last page read all visits.
    EXPECT_EQ(w.panel.wireLog().find("+FP\r"), std::string::npos);
}

TEST(MainFormPageCommands, HistoryButtonsFollowTheConnectionAndTheHistoryRead)
{
    // The history buttons depend on the link and on a read made on that link.
    PanelWindow w(page_id::kHistory, {"--history", "40"});
    FormModel& history = w.page(page_id::kHistory);
    auto enabled = [&](const char* name) { return history.enabled(name); };
    for (const char* name : {"btnBackward", "Button2", "btnClear"})
        EXPECT_FALSE(enabled(name)) << name << " before connecting";
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    EXPECT_TRUE(enabled("btnClear"));
    EXPECT_FALSE(enabled("btnBackward")) << "no page read on this connection";

    w.Press(Qt::ControlModifier, Qt::Key_R);
    // Waits for the job to start first, because Idle would otherwise succeed at once, before the
    // read has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.session.JobRunning(); }, kLinkTimeoutMs));
    ASSERT_TRUE(w.Idle()) << w.panel.trace();
    EXPECT_TRUE(enabled("btnBackward"));
    EXPECT_TRUE(enabled("Button2"));

    w.action("mnuDisconnect")->trigger();
    for (const char* name : {"btnBackward", "Button2", "btnClear"})
        EXPECT_FALSE(enabled(name)) << name << " after disconnecting";
}

TEST(MainFormPageCommands, HistoryPagingStaysOffWhenThePositionCannotBeRead)
{
    // The emulator reports a history position that cannot be read.
    PanelWindow w(page_id::kHistory, {"--history", "40", "--history-position", "X"});
    ASSERT_TRUE(w.Connect()) << w.panel.trace();
    w.action("tbtnRead")->trigger();
    // Waits for the job to start before waiting for idle, for the same reason as in the test
    // above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.session.JobRunning(); }, kLinkTimeoutMs));
    ASSERT_TRUE(w.Idle()) << w.panel.trace();
    EXPECT_FALSE(w.page(page_id::kHistory).enabled("btnBackward"));
    EXPECT_FALSE(w.page(page_id::kHistory).enabled("Button2"));
    // Clear depends only on the link, not on the position.
    EXPECT_TRUE(w.page(page_id::kHistory).enabled("btnClear"));
}

// Each case sets the arguments and NVX_PAGE, then expects either an exit code of 2 with a refusal
// box or a page identifier. A --page argument wins over the variable, as in the 502 over 999 case.
// With neither given, DecideStart returns neither value.
TEST(MainFormPageCommands, AnIdentifierWithoutAPageIsRefusedAtOnceWithThePageList)
{
    // One Session serves every case.
    Session session;
    struct Case {
        QStringList arguments;
        std::optional<QByteArray> variable;
        std::optional<int> exitCode;
        std::optional<int> pageId;
    };
    const Case cases[] = {
        {{"--page", "999"}, std::nullopt, 2, std::nullopt},
        {{"--page", "abc"}, std::nullopt, 2, std::nullopt},
        {{"--page", ""}, std::nullopt, 2, std::nullopt},
        {{"--page"}, std::nullopt, 2, std::nullopt},
        {{"--pages=3"}, std::nullopt, 2, std::nullopt},
        {{}, QByteArray("abc"), 2, std::nullopt},
        {{}, QByteArray(""), 2, std::nullopt},
        {{}, QByteArray("13"), std::nullopt, 13},
        {{"--page=502"}, QByteArray("999"), std::nullopt, 502},
        {{}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() +
                     " NVX_PAGE=" + c.variable.value_or("-").toStdString());
        // The variable is set or unset in every case, so no case inherits the one before.
        if (c.variable)
            qputenv("NVX_PAGE", *c.variable);
        else
            qunsetenv("NVX_PAGE");
        QString shown;
        // A new answer for each case, so done() tells whether this case showed a box.
        const ModalAnswer<QMessageBox> box([&](QMessageBox& refused) {
            shown = refused.text();
            refused.accept();
        });
        const StartDecision start = DecideStart(c.arguments, session);
        EXPECT_EQ(start.exitCode, c.exitCode);
        EXPECT_EQ(start.pageId, c.pageId);
        // A box is expected exactly when the start is refused.
        EXPECT_EQ(box.done(), c.exitCode.has_value());
        if (c.exitCode) {
            // The refusal lists the pages with right-aligned identifiers. Two of its lines are
            // checked.
            EXPECT_TRUE(shown.contains(QStringLiteral("   16  Общие настройки"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("  501  Радиореле 1"))) << shown.toStdString();
        }
    }
    // Unset at the end, so later tests do not start with this variable.
    qunsetenv("NVX_PAGE");
}

} // namespace
} // namespace nvx
