// The window's compare with a profile against the emulated panel on a pseudo-terminal: the list
// of differing fields, their mark on the page, and the read-back switch kept in current.ini.
#include "app/CompareCommands.h"

#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "MainFormTestSupport.h"
#include "app/CompareDialog.h"
#include "app/ConnectDlg.h"
#include "app/MainForm.h"
#include "device/PageDirectory.h"
#include "shell/Session.h"
#include "tests/support/DevSimProcess.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

// Upper bound for every wait on the link or its dialogs: 15 s.
constexpr int kLinkTimeoutMs = 15000;

// A job counts as finished only when a link exists, its job code is 0 and no modal box is open. An
// unanswered completion notice therefore still counts as running.
bool JobDone(Session& session)
{
    return session.Link() && session.Link()->Job() == 0 && !QApplication::activeModalWidget();
}

// The window connected to an emulated panel; a ConfigFolder must be made first.
struct ComparingWindow {
    // Members are built in declaration order: the panel process starts first, then the session,
    // then the window that is given the session. Destruction runs the other way, so the window
    // goes before the session.
    explicit ComparingWindow(const std::vector<std::string>& panelOptions) : panel(panelOptions) {}

    ::testing::AssertionResult Connect()
    {
        // When the connect dialog opens, it writes the emulated panel's port path into the dialog
        // model's "ComPorts" and clicks "OK".
        const ModalAnswer<TdlgConnect> connect([&](TdlgConnect& shown) {
            session.ConnectDialog().setText("ComPorts", panel.portPath());
            shown.findChild<QPushButton*>("OKBtn")->click();
        });
        window.show();
        // Connected means disconnect is enabled and the link is idle. On timeout the panel's trace
        // is attached to the failure.
        if (QTest::qWaitFor([&] { return session.MainForm().enabled("mnuDisconnect") && JobDone(session); },
                            kLinkTimeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << panel.trace();
    }
    // The profile of the panel as it is now.
    IniFile ReadProfile()
    {
        // Reads every comparable page and answers the completion notice. It then lets
        // SaveConnectionSettings write into an IniFile with no path, which is kept in memory as
        // the profile.
        session.ReadPagesCommand(ComparablePages());
        const ModalAnswer<QMessageBox> done([](QMessageBox& box) { box.accept(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.done() && JobDone(session); }, kLinkTimeoutMs));
        IniFile profile{std::filesystem::path()};
        session.SaveConnectionSettings(profile);
        return profile;
    }
    CompareCommands& commands() { return *window.findChild<CompareCommands*>(); }
    // Whether the message log shows `line` within the wait.
    bool Logs(const QString& line)
    {
        // Polls the window's message log text until it contains the line or the wait runs out.
        return QTest::qWaitFor([&] { return window.findChild<QPlainTextEdit*>()->toPlainText().contains(line); },
                               kLinkTimeoutMs);
    }

    test::DevSimProcess panel;
    Session session;
    TForm1 window{session};
};

// Answers the differences dialog, keeping its title and rows.
struct ListedDifferences {
    QString title;
    std::vector<QStringList> rows;
    // Copies the dialog title and every cell of "tblDifferences" row by row, then rejects the
    // dialog. With no table, the rows stay empty.
    ModalAnswer<CompareDialog> answer{[this](CompareDialog& dialog) {
        title = dialog.windowTitle();
        auto* table = dialog.findChild<QTableWidget*>("tblDifferences");
        for (int row = 0; table && row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            rows.push_back(cells);
        }
        dialog.reject();
    }};
};

// The profile is read with o at 0050, then the panel is set to 0051. The one listed row gives page
// caption, field with its name, the panel's value 0051 and the profile's 0050. The field is also
// marked with kDifferenceColour on the general page.
TEST(CompareCommands, ListsAndMarksTheFieldsThatDifferAndKeepsTheReadBackSwitch)
{
    ConfigFolder config;
    {
        ComparingWindow w({"--device", "panel"});
        ASSERT_TRUE(w.Connect());
        const IniFile profile = w.ReadProfile();
        w.panel.control("set o 0051");
        // The compare reads the panel first, and this answers that read's completion notice.
        const ModalAnswer<QMessageBox> readDone([](QMessageBox& box) { box.accept(); });
        ListedDifferences listed;
        w.commands().Compare(profile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed.answer.done(); }, kLinkTimeoutMs));
        ASSERT_EQ(listed.rows.size(), 1u);
        EXPECT_EQ(listed.rows[0], (QStringList{"Общие настройки", "Номер объекта [etO]", "0051", "0050"}));
        EXPECT_EQ(w.session.Page(page_id::kGeneral)->Form().get("etO").color, kDifferenceColour);
        EXPECT_TRUE(w.Logs("Сравнение с профилем: отличающихся полей: 1"));

        auto* verify = w.window.findChild<QAction*>("mnuVerify");
        ASSERT_TRUE(verify);
        // The read-back switch starts checked. Unchecking it and closing the window in the block
        // must leave afterWrite false in current.ini; the default of true in ReadBool shows the
        // value came from the file.
        EXPECT_TRUE(verify->isChecked()) << "on unless the user turned it off";
        verify->setChecked(false);
        w.session.Disconnect();
    }
    IniFile saved(config.file("current.ini").toStdString());
    ASSERT_TRUE(saved.Load());
    EXPECT_FALSE(saved.ReadBool("Verify", "afterWrite", true));
}

TEST(CompareCommands, AWrittenValueThePanelKeepsDifferentlyIsListedAfterTheWrite)
{
    ConfigFolder config;
    // With this option the emulated panel stores a different value for a written o: 0123 is kept
    // as 0124, as checked below.
    ComparingWindow w({"--device", "panel", "--store-differently", "+o="});
    ASSERT_TRUE(w.Connect());
    w.session.SelectPage(page_id::kGeneral);
    w.session.Page(page_id::kGeneral)->Form().setText("etO", "0123");
    ListedDifferences listed;
    // The notices of the write and of the read-back.
    const ModalAnswer<QMessageBox> written([](QMessageBox& box) { box.accept(); });
    w.session.WritePageCommand();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.answer.done(); }, kLinkTimeoutMs)) << w.panel.trace();
    // The read-back after the write lists the field with the panel's stored 0124 against the
    // written 0123.
    EXPECT_EQ(listed.title, "Проверка записи чтением");
    ASSERT_EQ(listed.rows.size(), 1u);
    EXPECT_EQ(listed.rows[0], (QStringList{"Общие настройки", "Номер объекта [etO]", "0124", "0123"}));
    EXPECT_EQ(w.panel.state().at("o"), "0124");
    w.session.Disconnect();
}

TEST(CompareCommands, WriteChangedWritesTheDifferingPageAndReadsItBack)
{
    ConfigFolder config;
    ComparingWindow w({"--device", "panel"});
    ASSERT_TRUE(w.Connect());
    const IniFile profile = w.ReadProfile();
    w.panel.control("set o 0051");

    // Only the wire traffic after this point, the compare's own exchange, is checked below.
    const std::size_t before = w.panel.wireLog().size();
    // The notices of the compare's read, the write and the read-back.
    std::vector<QString> notices;
    auto answer = [&](QMessageBox& box) {
        notices.push_back(box.text());
        box.accept();
    };
    // Each notice gets its own answer, set up only once the previous one is done: read, then
    // write, then read-back.
    const ModalAnswer<QMessageBox> read(answer);
    w.commands().Compare(profile, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.done(); }, kLinkTimeoutMs));
    const ModalAnswer<QMessageBox> written(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.done(); }, kLinkTimeoutMs));
    const ModalAnswer<QMessageBox> readBack(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBack.done() && JobDone(w.session); }, kLinkTimeoutMs));
    EXPECT_EQ(notices, (std::vector<QString>{"Чтение выбранных страниц завершено!",
                                             "Запись выбранных страниц завершена!",
                                             "Чтение выбранных страниц завершено!"}));
    // Writing the changed page restored o to the profile's 0050. Only the general page's command
    // appears in the traffic, and the read-back logged no differences.
    EXPECT_EQ(w.panel.state().at("o"), "0050");
    const std::string traffic = w.panel.wireLog().substr(before);
    EXPECT_NE(traffic.find("+o=0050\r"), std::string::npos);
    EXPECT_EQ(traffic.find("+GN="), std::string::npos) << "only the general page is written";
    EXPECT_TRUE(w.Logs("Проверка записи чтением: отличий нет, страниц: 1"));
    w.session.Disconnect();
}

} // namespace
} // namespace nvx
