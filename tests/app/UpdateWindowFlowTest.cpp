// The firmware update window through the real main window against the emulated panel: the warning,
// the window with the panel's and the image's versions, a transfer started and left midway, which
// stops it, ends the link and starts a new connection.
#include "app/MainForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "MainFormTestSupport.h"
#include "app/ConnectDlg.h"
#include "app/UpdateInsDialog.h"
#include "app/UpdateInsertionDialog.h"
#include "tests/firmware/HexRecords.h"
#include "app/UpdateInsertionDialog.h"
#include "tests/firmware/HexRecords.h"
#include "shell/Session.h"
#include "tests/support/DevSimProcess.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

// Used for the link coming up, for the block count during the transfer and for the reconnect
// dialog.
constexpr int kLinkTimeoutMs = 15000;

// The search resumes one character after each hit, so overlapping hits count too: Count("aaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The label is looked up by object name and dereferenced unchecked, so a wrong name crashes the
// test instead of failing it.
QString LabelText(QWidget& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

TEST(UpdateWindowFlow, WarnsShowsVersionsAndLeavingATransferReconnects)
{
    test::DevSimProcess panel({"--device", "panel"});
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    {
        // Answers the first connection dialog with the emulator's port. The wait below treats an
        // enabled mnuDisconnect item, with no modal left open, as the link being up.
        const ModalAnswer<TdlgConnect> dialog([&](TdlgConnect& shown) {
            session.ConnectDialog().setText("ComPorts", panel.portPath());
            shown.findChild<QPushButton*>("OKBtn")->click();
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.MainForm().enabled("mnuDisconnect") && !QApplication::activeModalWidget(); },
            kLinkTimeoutMs))
            << panel.trace();
    }

    QString warning;
    {
        // Keeps the warning's text and answers Yes, which lets the update window open.
        const ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
            warning = box.text();
            box.button(QMessageBox::Yes)->click();
        });
        session.MainForm().trigger("N5");
    }
    EXPECT_TRUE(warning.startsWith("Внимание: в момент перепрошивки"));
    // The warning ends with a blank line, written as two CRLF pairs, followed by the question.
    EXPECT_TRUE(warning.endsWith("\r\n\r\nПродолжить?"));
    auto* update = window.findChild<TformUpdateInsDialog*>();
    ASSERT_TRUE(update);
    ASSERT_TRUE(QTest::qWaitFor([&] { return update->isVisible(); }, 2000));
    EXPECT_EQ(update->windowTitle(), "Перепрошивка панели");
    // The old-version label shows the panel's version and the new one shows the image's, each in
    // its own format.
    EXPECT_EQ(LabelText(*update, "lbOldName"), "14.10.45");
    EXPECT_EQ(LabelText(*update, "lbNewName"), "VER 14.010.046");
    // The main window's central widget stays disabled while the update window is open.
    EXPECT_FALSE(window.centralWidget()->isEnabled());

    update->findChild<QPushButton*>("btnUpdateVer")->click();
    // At least 20 "+W" blocks on the wire show the transfer is well under way before it is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(panel.wireLog(), "+W") >= 20; }, kLinkTimeoutMs));
    EXPECT_EQ(LabelText(*update, "lbError"), "Идет загрузка новой версии прошивки...");
    EXPECT_FALSE(update->findChild<QPushButton*>("btnUpdateVer")->isEnabled());
    EXPECT_TRUE(update->findChild<QLabel*>("lbTimeAfter")->isVisible());

    // Leaving midway: the new connection's dialog comes up, and is cancelled here.
    bool reconnectOffered = false;
    // Set up before btnExit is pressed, so it can answer the connection dialog that leaving opens;
    // cancelling it leaves no link.
    const ModalAnswer<TdlgConnect> again([&](TdlgConnect& shown) {
        reconnectOffered = true;
        shown.findChild<QPushButton*>("CancelBtn")->click();
    });
    update->findChild<QPushButton*>("btnExit")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reconnectOffered; }, kLinkTimeoutMs));
    EXPECT_FALSE(update->isVisible());
    EXPECT_TRUE(window.centralWidget()->isEnabled());
    EXPECT_FALSE(session.LinkExists());
    // The block count is taken, then 300 ms pass; an unchanged count shows sending has stopped. No
    // "+EE" at all means the transfer never got to that command.
    const std::size_t blocks = Count(panel.wireLog(), "+W");
    QTest::qWait(300);
    EXPECT_EQ(Count(panel.wireLog(), "+W"), blocks); // nothing more is sent
    EXPECT_EQ(Count(panel.wireLog(), "+EE"), 0u);
}

TEST(UpdateWindowFlow, FileOfFiveRowsIsSentWithTheCommandsLocked)
{
    // The wait for the central widget below allows 30 s, which is longer than the 20000 passed
    // here.
    test::DevSimProcess panel({"--device", "panel", "--reprogram-ms", "20000"});
    ConfigFolder config;
    // current.ini is written before the Session is created, so its [Update] section is in place
    // when the session starts.
    config.write("current.ini", "[Update]\r\nUpdatePanelVersion=zobqex\r\n");
    const QString hexPath = config.file("new.hex");
    std::string hex;
    // Addresses 0, 16, 32, 48 and 64 give five records; the loop stops at 80.
    for (std::uint16_t address = 0; address < 5 * 16; address += 16)
        hex += test::DataRecord(address);
    config.write("new.hex", hex);
    Session session;
    TForm1 window(session);
    {
        const ModalAnswer<TdlgConnect> dialog([&](TdlgConnect& shown) {
            session.ConnectDialog().setText("ComPorts", panel.portPath());
            shown.findChild<QPushButton*>("OKBtn")->click();
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.MainForm().enabled("mnuDisconnect") && !QApplication::activeModalWidget(); },
            kLinkTimeoutMs));
    }
    // Only wire traffic after this offset is examined, so the link-up exchange is left out of the
    // counts.
    const std::size_t before = panel.wireLog().size();
    const ModalAnswer<TformUpdateInsertionDialog> choose([&](TformUpdateInsertionDialog& shown) {
        shown.findChild<QLineEdit*>("etPath")->setText(hexPath);
        shown.findChild<QPushButton*>("btnOK")->click();
    });
    session.MainForm().trigger("mnuUpdate");
    // The "+EE" search starts at the offset, so an earlier occurrence cannot satisfy it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.wireLog().find("+EE", before) != std::string::npos; },
                                kLinkTimeoutMs));
    // Both the menu bar and the central widget are locked while the file is being sent; the next
    // wait then lets the work run to completion.
    EXPECT_FALSE(window.menuBar()->isEnabled());
    EXPECT_FALSE(window.centralWidget()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.centralWidget()->isEnabled(); }, 30000));

    const std::string sent = panel.wireLog().substr(before);
    // The five rows go out as two "+W" blocks. One block carries the sixteen data bytes, followed
    // by 96 'F' characters before the closing colon.
    EXPECT_EQ(Count(sent, "+W"), 2u);
    EXPECT_NE(sent.find("+W0004:404142434445464748494A4B4C4D4E4F" + std::string(96, 'F') + ":"), std::string::npos)
        << sent;
    auto* progress = window.statusBar()->findChild<QProgressBar*>("ProgressBar1");
    EXPECT_EQ(progress->maximum(), 2 + 102);
    // When the transfer ends, the progress bar is full at its maximum.
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_TRUE(session.LinkExists());
}

} // namespace
} // namespace nvx
