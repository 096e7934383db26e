// A port that does not open, through the real window: the progress window closes and a message box says
// which case it is, with the remedy; the log says the same in Russian.
#include "app/MainForm.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MainFormTestSupport.h"
#include "app/ConnectDlg.h"
#include "app/SplashDlg.h"
#include "shell/Session.h"
#include "tests/support/FailingPorts.h"
#include "tests/support/Unprivileged.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

struct Shown {
    std::string message; // the message box's text, as plain text
    std::string log;
    bool progressVisible = true;
    bool linkLeft = true;
};

// Builds a fresh config folder, session and main window for each call. Both ModalAnswer objects
// are set up before show(), so they are ready when the modal windows appear: the connection dialog
// gets the port typed in and OK pressed, and the error box has its text recorded.
Shown ConnectTo(const std::string& port)
{
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    const ModalAnswer<TdlgConnect> dialog([&](TdlgConnect& shown) {
        session.ConnectDialog().setText("ComPorts", port);
        shown.findChild<QPushButton*>("OKBtn")->click();
    });
    Shown shown;
    // The box text may be rich text, so it goes through a QTextDocument and the plain text is
    // kept; ExpectExplained can then compare the first line exactly.
    const ModalAnswer<QMessageBox> box([&](QMessageBox& message) {
        QTextDocument plain;
        plain.setHtml(message.text());
        shown.message = plain.toPlainText().toStdString();
        message.accept();
    });
    window.show();
    // Waiting for no active modal widget as well as for the answered box means the splash, link
    // and log are read only after the error's modal loop has ended; the wait gives up after 10
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.done() && !QApplication::activeModalWidget(); }, 10000));
    // findChild is dereferenced unchecked, so the main window must own a TdlgSplash by this point.
    shown.progressVisible = window.findChild<TdlgSplash*>()->isVisible();
    shown.linkLeft = session.LinkExists();
    shown.log = window.findChild<QPlainTextEdit*>()->toPlainText().toStdString();
    window.close();
    return shown;
}

// The message's first line must be exactly the heading with the port, while reason and remedy may
// sit anywhere in it. The log must carry the reason after its own heading and must not contain the
// text "Cannot open".
void ExpectExplained(const Shown& shown, const std::string& port, const std::string& reason,
                     const std::string& remedy)
{
    EXPECT_FALSE(shown.progressVisible);
    EXPECT_FALSE(shown.linkLeft);
    // With no newline in the message, find returns npos and substr takes the whole text as the
    // first line.
    EXPECT_EQ(shown.message.substr(0, shown.message.find('\n')), "Ошибка при открытии COM порта: " + port);
    EXPECT_NE(shown.message.find(reason), std::string::npos) << shown.message;
    EXPECT_NE(shown.message.find(remedy), std::string::npos) << shown.message;
    EXPECT_NE(shown.log.find("Ошибка открытия COM порта: " + reason), std::string::npos) << shown.log;
    EXPECT_EQ(shown.log.find("Cannot open"), std::string::npos) << shown.log;
}

TEST(MainFormPortFailure, AMissingOrBusyPortIsExplained)
{
    const test::FailingPorts failing;
    ASSERT_TRUE(failing.holding());
    for (const test::FailingPort& c : failing.cases()) {
        SCOPED_TRACE(c.name);
        ExpectExplained(ConnectTo(c.port), c.port, c.reason, c.remedy);
    }
}

TEST(MainFormPortFailure, APortClosedToTheUserNamesTheRemedy)
{
    // Root opens the node whatever its mode bits, so chmod 0 would not make the open fail; the
    // test is skipped rather than left to fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens any device node whatever its mode; the open as an unprivileged user is "
                        "tested in serial_pty_tests (PortOpenFailure) and shell_pty_tests (PortSearch)";
    test::FreePty closed;
    // Mode 0 takes every permission off the pty node, and the expected remedy is chmod 660 on that
    // same path.
    ASSERT_EQ(::chmod(closed.path().c_str(), 0), 0);
    ExpectExplained(ConnectTo(closed.path()), closed.path(), "Нет прав на открытие порта",
                    "sudo chmod 660 " + closed.path());
}

} // namespace
} // namespace nvx
