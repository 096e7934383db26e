// The window's menu "Сравнение": compare the panel with a profile (the differing fields listed and
// marked on their pages), write only the pages that differ, and the switch that reads back what a
// page write sent, remembered in current.ini ([Verify] afterWrite). Interface thread.
#pragma once

#include <QObject>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/IniFile.h"

class QAction;
class QMainWindow;

namespace nvx {

class Session;
struct Comparison;
struct PageJobEnd;

class CompareCommands : public QObject {
    Q_OBJECT
public:
    // Adds the menu to the window; `settings` is current.ini, held open for the run.
    CompareCommands(QMainWindow& window, Session& session, IniFile& settings, std::filesystem::path folder);

    bool VerifyAfterWrite() const;
    // Reads the panel and compares it with the profile, as the menu command does after its dialog;
    // `thenWrite`: then writes the pages that differ.
    void Compare(IniFile profile, bool thenWrite = false);

private:
    enum class Step { Idle, Verifying, Comparing };

    void compareCommand(bool thenWrite);
    void writeChanged(const Comparison& comparison);
    void pageJobEnded(const PageJobEnd& ended, Step step);
    void verifyWritten(const std::vector<int>& written);
    void finish();

    QMainWindow& window_;
    Session& session_;
    IniFile& settings_;
    std::filesystem::path folder_;
    QAction* compare_ = nullptr;
    QAction* writeChanged_ = nullptr;
    QAction* verify_ = nullptr;
    Step step_ = Step::Idle;
    bool thenWrite_ = false;
    std::vector<int> pages_;          // read back or compared
    std::optional<IniFile> expected_; // the profile, or what the write sent
};

} // namespace nvx
