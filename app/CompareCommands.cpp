#include "app/CompareCommands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/CompareDialog.h"
#include "app/ProfileFileDialog.h"
#include "app/QtText.h"
#include "device/PageDirectory.h"
#include "shell/ProfileComparison.h"
#include "shell/Session.h"

namespace nvx {

namespace {

constexpr const char* kSection = "Verify";
constexpr const char* kKey = "afterWrite";

// The log's line for a compare or a read-back, so that one that found nothing is on record too.
std::string Summary(const std::string& what, const Comparison& comparison, std::size_t pages)
{
    if (comparison.Equal())
        return what + ": отличий нет, страниц: " + std::to_string(pages);
    std::string line = what + ": отличающихся полей: " + std::to_string(comparison.differences.size());
    if (!comparison.unread.empty())
        line += ", не прочитано страниц: " + std::to_string(comparison.unread.size());
    return line;
}

} // namespace

CompareCommands::CompareCommands(QMainWindow& window, Session& session, IniFile& settings,
                                 std::filesystem::path folder)
    : QObject(&window), window_(window), session_(session), settings_(settings), folder_(std::move(folder))
{
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Сравнение"));
    compare_ = menu->addAction(QStringLiteral("Сравнить с профилем..."));
    compare_->setObjectName(QStringLiteral("mnuCompare"));
    writeChanged_ = menu->addAction(QStringLiteral("Записать только изменения..."));
    writeChanged_->setObjectName(QStringLiteral("mnuWriteChanged"));
    verify_ = menu->addAction(QStringLiteral("Проверять запись чтением"));
    verify_->setObjectName(QStringLiteral("mnuVerify"));
    verify_->setCheckable(true);
    verify_->setChecked(settings_.ReadBool(kSection, kKey, true));
    connect(compare_, &QAction::triggered, this, [this] { compareCommand(false); });
    connect(writeChanged_, &QAction::triggered, this, [this] { compareCommand(true); });
    connect(verify_, &QAction::toggled, this, [this](bool on) { settings_.WriteBool(kSection, kKey, on); });
    // Reported from inside the session's drain, a disconnect among it: acted on once that has returned,
    // with the step the ended job belongs to (a new one may have begun by then).
    session_.SetPageJobEndSink([this](const PageJobEnd& ended) {
        QMetaObject::invokeMethod(
            this, [this, ended, step = step_] { pageJobEnded(ended, step); }, Qt::QueuedConnection);
    });
}

bool CompareCommands::VerifyAfterWrite() const
{
    return verify_->isChecked();
}

void CompareCommands::compareCommand(bool thenWrite)
{
    if (std::optional<IniFile> profile = OpenProfile(&window_, QStringLiteral("Сравнить с профилем"), folder_))
        Compare(std::move(*profile), thenWrite);
}

void CompareCommands::Compare(IniFile profile, bool thenWrite)
{
    const TModem* link = session_.Link();
    if (!link || link->Finished() || session_.Device().publishedType != 10) {
        QMessageBox::warning(&window_, window_.windowTitle(), QStringLiteral("Нет связи с панелью"));
        return;
    }
    if (step_ != Step::Idle || link->Job() != 0) {
        QMessageBox::warning(&window_, window_.windowTitle(), QStringLiteral("Дождитесь окончания операции"));
        return;
    }
    // The pages take the profile first, so that what no read fills compares equal.
    session_.LoadConnectionSettings(profile);
    expected_.emplace(std::move(profile));
    pages_ = ComparablePages();
    step_ = Step::Comparing;
    thenWrite_ = thenWrite;
    session_.ReadPagesCommand(pages_);
}

// Every write, the window's own and write changed alike, is read back when the switch is on.
void CompareCommands::pageJobEnded(const PageJobEnd& ended, Step step)
{
    if (step != Step::Idle) {
        finish();
        return;
    }
    const TModem* link = session_.Link();
    if (ended.write && VerifyAfterWrite() && link && !link->Finished())
        verifyWritten(ended.pages);
}

void CompareCommands::verifyWritten(const std::vector<int>& written)
{
    std::vector<int> checked;
    std::vector<TformIncl*> sent;
    for (int id : written)
        if (TformIncl* page = session_.Page(id); page && IsComparable(id)) {
            checked.push_back(id);
            sent.push_back(page);
        }
    if (checked.empty() || session_.JobRunning())
        return;
    expected_.emplace(StateOf(sent));
    pages_ = checked;
    step_ = Step::Verifying;
    session_.ReadPagesCommand(pages_);
}

void CompareCommands::finish()
{
    const bool verifying = step_ == Step::Verifying;
    step_ = Step::Idle;
    const TModem* link = session_.Link();
    // A read stopped or cut off says nothing of the pages it did not reach.
    const bool whole = link && !link->Finished() && !session_.Device().abortState;
    const std::vector<int> read = whole ? pages_ : std::vector<int>{};
    const Comparison comparison = ComparePages(session_.Pages(), pages_, read, *expected_,
                                               verifying ? Compared::WhatIsSent : Compared::Everything);
    if (!verifying && thenWrite_ && whole) {
        writeChanged(comparison);
        return;
    }
    expected_.reset();
    MarkDifferences(session_.Pages(), comparison);
    session_.Queue().PostLog(
        Summary(verifying ? "Проверка записи чтением" : "Сравнение с профилем", comparison, pages_.size()));
    if (verifying && comparison.Equal())
        return;
    CompareDialog dialog(comparison,
                         verifying ? QStringLiteral("Проверка записи чтением")
                                   : QStringLiteral("Сравнение с профилем"),
                         verifying ? QStringLiteral("Записано") : QStringLiteral("В файле"), &window_);
    dialog.exec();
}

// The pages take the profile again and only those that differ are written; the write's end is then
// handled as the window's own writes are.
void CompareCommands::writeChanged(const Comparison& comparison)
{
    const std::vector<int> pages = comparison.PagesToWrite(WriteAllOrder());
    session_.LoadConnectionSettings(*expected_);
    expected_.reset();
    if (pages.empty()) {
        QMessageBox::information(&window_, window_.windowTitle(),
                                 comparison.Equal()
                                     ? QStringLiteral("Панель совпадает с профилем: записывать нечего")
                                     : QStringLiteral("Записывать нечего: отличающиеся поля запись "
                                                      "страниц не меняет"));
        return;
    }
    session_.WritePagesCommand(pages);
}

} // namespace nvx
