// No English on screen: the window's captions, the connection dialog, a confirmation's standard buttons,
// the file dialog (Qt's own, not the desktop's) and the log's context menu are Russian once Qt's Russian
// translations are installed. Latin words pass only when they are names or units; controls hidden in this
// build are not looked at.
#include "app/MainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "MainFormTestSupport.h"
#include "app/ConnectDlg.h"
#include "app/QtTranslations.h"
#include "shell/Session.h"

namespace nvx {
namespace {

using test::ConfigFolder;
using test::ModalAnswer;

// Names of things and units, which stay as they are in a Russian text.
// "OK" is how Qt's Russian translation itself writes that button.
const std::set<QString> kAllowed = {"OK",    "NVX", "COM", "GSM",   "GPRS", "SMS",     "USB", "IP",  "APN",
                                    "PIN",   "ID",  "ms",  "dB",    "dBm",  "Contact", "CID", "SIM", "TCP",
                                    "UDP",   "DNS", "RS",  "Excel", "xls",  "txt",     "ini", "hex", "HEX",
                                    "rtmpl", "Hz",  "MHz", "kHz",   "V",    "mA"};

QString PlainText(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    return text.remove('&');
}

// A text with Latin words that are no names or units, and not one Cyrillic letter.
bool LatinOnly(const QString& raw)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
    const QString text = PlainText(raw);
    if (text.contains(cyrillic))
        return false;
    for (auto words = latinWord.globalMatch(text); words.hasNext();)
        if (!kAllowed.count(words.next().captured()))
            return true;
    return false;
}

// Hidden on purpose, by itself or an ancestor; a page that a stack merely does not show now still counts.
bool HiddenByChoice(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return true;
    return false;
}

class TextWalk {
public:
    void check(const QString& where, const QString& text)
    {
        if (LatinOnly(text))
            found_.push_back(where.toStdString() + ": \"" + text.toStdString() + "\"");
    }

    void walk(QWidget* root)
    {
        std::vector<QWidget*> widgets{root};
        for (QWidget* child : root->findChildren<QWidget*>())
            widgets.push_back(child);
        for (QWidget* w : widgets) {
            if (HiddenByChoice(w, root))
                continue;
            const QString where = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
            if (w->isWindow())
                check(where + " title", w->windowTitle());
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                check(where, button->text());
            if (auto* label = qobject_cast<QLabel*>(w))
                check(where, label->text());
            if (auto* box = qobject_cast<QGroupBox*>(w))
                check(where, box->title());
            if (auto* menu = qobject_cast<QMenu*>(w))
                check(where, menu->title());
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    check(where + " tab", tabs->tabText(i));
            if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
                for (int i = 0; i < header->count(); ++i)
                    check(where + " column",
                          header->model()->headerData(i, header->orientation()).toString());
            for (QAction* action : w->actions())
                check(where + " action " + action->objectName(), action->text());
        }
    }

    void walkFileDialog(QFileDialog& dialog)
    {
        walk(&dialog);
        for (QComboBox* combo : dialog.findChildren<QComboBox*>())
            for (int i = 0; i < combo->count(); ++i)
                if (combo->objectName() == "fileTypeCombo")
                    check("file types", combo->itemText(i));
    }

    const std::vector<std::string>& found() const { return found_; }

private:
    std::vector<std::string> found_;
};

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(RussianTexts, TheWindowAndTheDialogsItOpensShowNoEnglish)
{
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()))
        << "qtbase_ru.qm is missing: install qt6-translations-l10n";
    ConfigFolder config;
    Session session;
    TForm1 window(session);
    TextWalk walk;

    // The connection dialog as the first activation shows it.
    const ModalAnswer<TdlgConnect> connect([&](TdlgConnect& dialog) {
        walk.walk(&dialog);
        dialog.reject();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connect.done() && !QApplication::activeModalWidget(); }, 5000));
    walk.walk(&window);

    // The log's file dialog, Qt's own.
    const ModalAnswer<QFileDialog> save([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog) ||
                    !dialog.findChildren<QAbstractItemView*>().isEmpty());
        walk.walkFileDialog(dialog);
        dialog.reject();
    });
    window.findChild<QPushButton*>("RzBitBtn2")->click();
    EXPECT_TRUE(save.done());

    // A confirmation's standard buttons, as the window's questions use them.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("Продолжить?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok, &window);
    walk.walk(&question);

    // The log's context menu.
    const std::unique_ptr<QMenu> menu(
        window.findChild<QPlainTextEdit*>("Memo1")->createStandardContextMenu());
    for (QAction* action : menu->actions())
        walk.check("log menu", action->text());

    EXPECT_TRUE(walk.found().empty()) << "English on screen:" << Listed(walk.found());
    window.close();
}

TEST(RussianTexts, TheCheckCatchesEnglishAndPassesNamesAndUnits)
{
    const struct {
        const char* text;
        bool latinOnly;
    } cases[] = {
        {"Cancel", true},          {"&Open", true},   {"Отмена", false}, {"COM1", false},
        {"GSM-модем", false},      {"250 ms", false}, {"NVX", false},    {"ttyUSB0", true},
        {"<b>Look in:</b>", true}, {"", false},       {"12:30", false},  {"Text Files (*.txt)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LatinOnly(QString::fromUtf8(c.text)), c.latinOnly) << c.text;
}

} // namespace
} // namespace nvx
