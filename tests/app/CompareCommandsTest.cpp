// The window's compare with a profile against the emulated panel on a pseudo-terminal: the list
// of differing fields, their mark on the page, and the read-back switch kept in current.ini.
#include "app/CompareCommands.h"

#include <QAction>
#include <QMessageBox>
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

constexpr int kLinkTimeoutMs = 15000;

bool JobDone(Session& session)
{
    return session.Link() && session.Link()->Job() == 0 && !QApplication::activeModalWidget();
}

TEST(CompareCommands, ListsAndMarksTheFieldsThatDifferAndKeepsTheReadBackSwitch)
{
    test::DevSimProcess panel({"--device", "panel"});
    ConfigFolder config;
    Session session;
    {
        TForm1 window(session);
        const ModalAnswer<TdlgConnect> connect([&](TdlgConnect& shown) {
            session.ConnectDialog().setText("ComPorts", panel.portPath());
            shown.findChild<QPushButton*>("OKBtn")->click();
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return session.MainForm().enabled("mnuDisconnect") && JobDone(session); }, kLinkTimeoutMs))
            << panel.trace();

        // The profile: the panel as it is now.
        session.ReadPagesCommand(ComparablePages());
        {
            const ModalAnswer<QMessageBox> done([](QMessageBox& box) { box.accept(); });
            ASSERT_TRUE(QTest::qWaitFor([&] { return done.done() && JobDone(session); }, kLinkTimeoutMs));
        }
        IniFile profile{std::filesystem::path()};
        session.SaveConnectionSettings(profile);

        panel.control("set o 0051");
        auto* commands = window.findChild<CompareCommands*>();
        ASSERT_TRUE(commands);
        const ModalAnswer<QMessageBox> readDone([](QMessageBox& box) { box.accept(); });
        std::vector<QStringList> rows;
        const ModalAnswer<CompareDialog> listed([&](CompareDialog& dialog) {
            auto* table = dialog.findChild<QTableWidget*>("tblDifferences");
            for (int row = 0; table && row < table->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells << table->item(row, column)->text();
                rows.push_back(cells);
            }
            dialog.reject();
        });
        commands->Compare(profile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed.done(); }, kLinkTimeoutMs));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (QStringList{"Общие настройки", "Номер объекта [etO]", "0051", "0050"}));
        EXPECT_EQ(session.Page(page_id::kGeneral)->Form().get("etO").color, kDifferenceColour);

        auto* verify = window.findChild<QAction*>("mnuVerify");
        ASSERT_TRUE(verify);
        EXPECT_TRUE(verify->isChecked()) << "on unless the user turned it off";
        verify->setChecked(false);
        session.Disconnect();
    }
    IniFile saved(config.file("current.ini").toStdString());
    ASSERT_TRUE(saved.Load());
    EXPECT_FALSE(saved.ReadBool("Verify", "afterWrite", true));
}

TEST(CompareCommands, AWrittenValueThePanelKeepsDifferentlyIsListedAfterTheWrite)
{
    test::DevSimProcess panel({"--device", "panel", "--store-differently", "+o="});
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    const ModalAnswer<TdlgConnect> connect([&](TdlgConnect& shown) {
        session.ConnectDialog().setText("ComPorts", panel.portPath());
        shown.findChild<QPushButton*>("OKBtn")->click();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.MainForm().enabled("mnuDisconnect") && JobDone(session); }, kLinkTimeoutMs))
        << panel.trace();

    session.SelectPage(page_id::kGeneral);
    session.Page(page_id::kGeneral)->Form().setText("etO", "0123");
    std::vector<QStringList> rows;
    QString title;
    const ModalAnswer<CompareDialog> listed([&](CompareDialog& dialog) {
        title = dialog.windowTitle();
        auto* table = dialog.findChild<QTableWidget*>("tblDifferences");
        for (int row = 0; table && row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            rows.push_back(cells);
        }
        dialog.reject();
    });
    // The notices of the write and of the read-back.
    const ModalAnswer<QMessageBox> written([](QMessageBox& box) { box.accept(); });
    session.WritePageCommand();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.done(); }, kLinkTimeoutMs)) << panel.trace();
    EXPECT_EQ(title, "Проверка записи чтением");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QStringList{"Общие настройки", "Номер объекта [etO]", "0124", "0123"}));
    EXPECT_EQ(panel.state().at("o"), "0124");
    session.Disconnect();
}

TEST(CompareCommands, WriteChangedWritesTheDifferingPageAndReadsItBack)
{
    test::DevSimProcess panel({"--device", "panel"});
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    const ModalAnswer<TdlgConnect> connect([&](TdlgConnect& shown) {
        session.ConnectDialog().setText("ComPorts", panel.portPath());
        shown.findChild<QPushButton*>("OKBtn")->click();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.MainForm().enabled("mnuDisconnect") && JobDone(session); }, kLinkTimeoutMs))
        << panel.trace();
    session.ReadPagesCommand(ComparablePages());
    {
        const ModalAnswer<QMessageBox> done([](QMessageBox& box) { box.accept(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.done() && JobDone(session); }, kLinkTimeoutMs));
    }
    IniFile profile{std::filesystem::path()};
    session.SaveConnectionSettings(profile);
    panel.control("set o 0051");

    const std::size_t before = panel.wireLog().size();
    auto* commands = window.findChild<CompareCommands*>();
    ASSERT_TRUE(commands);
    // The notices of the compare's read, the write and the read-back.
    std::vector<QString> notices;
    auto answer = [&](QMessageBox& box) {
        notices.push_back(box.text());
        box.accept();
    };
    const ModalAnswer<QMessageBox> read(answer);
    commands->Compare(profile, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.done(); }, kLinkTimeoutMs));
    const ModalAnswer<QMessageBox> written(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.done(); }, kLinkTimeoutMs));
    const ModalAnswer<QMessageBox> readBack(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBack.done() && JobDone(session); }, kLinkTimeoutMs));
    EXPECT_EQ(notices, (std::vector<QString>{"Чтение выбранных страниц завершено!",
                                             "Запись выбранных страниц завершена!",
                                             "Чтение выбранных страниц завершено!"}));
    EXPECT_EQ(panel.state().at("o"), "0050");
    const std::string traffic = panel.wireLog().substr(before);
    EXPECT_NE(traffic.find("+o=0050\r"), std::string::npos);
    EXPECT_EQ(traffic.find("+GN="), std::string::npos) << "only the general page is written";
    session.Disconnect();
}

} // namespace
} // namespace nvx
