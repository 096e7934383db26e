// The companion's compare with a profile, its write of only the pages that differ, and the
// read-back that checks what a write sent.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "cli/Companion.h"
#include "cli/PageVisits.h"
#include "cli/TerminalText.h"
#include "device/PageDirectory.h"

namespace nvx::cli {

namespace {

// Puts the separator only between parts, and only once text is non-empty, so leading empty parts
// vanish: {"", "a", "b"} with ", " gives "a, b", while {"a", "", "b"} gives "a, , b".
std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Wraps the text in «» after passing it through EscapeControls. An empty value prints as «», so it
// is told apart from the bare missing-value marker PrintComparison shows.
std::string Quoted(const std::string& text)
{
    return "«" + EscapeControls(text) + "»";
}

// Gives caption and id together, e.g. caption "Зоны" and id 5 give «Зоны» (5). Unlike field
// values, the caption is not passed through EscapeControls.
std::string PageName(const std::string& caption, int id)
{
    return "«" + caption + "» (" + std::to_string(id) + ")";
}

// Formats with one decimal and a decimal comma, e.g. 2.345 gives "2,3 с".
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown + " с";
}

// One line a field: page, field, the two values.
void PrintComparison(std::ostream& out, const Comparison& comparison, const std::string& panelWord,
                     const std::string& expectedWord)
{
    // The profile value is printed bare when it equals kMissingValue, so the marker is not quoted
    // like a real value.
    for (const FieldDifference& d : comparison.differences)
        out << "Страница " << PageName(d.page, d.pageId) << ": " << EscapeControls(d.field) << " [" << d.key
            << "]: " << panelWord << ' ' << Quoted(d.panelValue) << ", " << expectedWord << ' '
            << (d.profileValue == kMissingValue ? d.profileValue : Quoted(d.profileValue)) << '\n';
    // An empty field list means the page was not read at all. Otherwise it lists the fields whose
    // exchange failed.
    for (const UnreadPage& u : comparison.unread)
        out << "Страница " << PageName(u.page, u.pageId) << ": "
            << (u.fields.empty() ? std::string("не прочитана")
                                 : "не прочитано (ошибка обмена): " + EscapeControls(Joined(u.fields, "; ")))
            << " — не сравнивается\n";
}

// Callers add these lines to their problems, so a partly read page fails the run even when no
// field differs.
std::vector<std::string> UnreadLines(const Comparison& comparison)
{
    std::vector<std::string> lines;
    for (const UnreadPage& u : comparison.unread)
        lines.push_back("Страница " + PageName(u.page, u.pageId) + " прочитана не полностью");
    return lines;
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// With no pages requested, ComparablePages() is used. Otherwise the request's list is kept as
// given, in its order.
std::vector<int> Companion::PagesToCompare() const
{
    return request_.pages.empty() ? ComparablePages() : request_.pages;
}

// Problems come in a fixed order: the end reason first, then page messages, then notices. A notice
// equal to `completion` sets `completed` instead of becoming a problem.
std::vector<std::string> Companion::JobProblems(JobEnd end, const std::string& verb,
                                                const std::string& completion, bool& completed) const
{
    std::vector<std::string> problems;
    // Reset first so a value left in the caller's variable cannot pass for a completion notice.
    completed = false;
    if (end == JobEnd::Interrupted)
        problems.push_back(verb + " прервано");
    if (end == JobEnd::LinkLost)
        problems.push_back("Связь с панелью потеряна");
    for (const std::string& message : PageMessages())
        problems.push_back(message);
    for (const std::string& notice : notices_) {
        if (notice == completion)
            completed = true;
        else
            problems.push_back(notice);
    }
    // Only a Done end needs this line. For Interrupted and LinkLost, the problem already names the
    // cause.
    if (end == JobEnd::Done && !completed)
        problems.push_back(verb + " остановлено до конца");
    return problems;
}

Companion::PagesRun Companion::RunPages(void (Session::*command)(const std::vector<int>&),
                                       const std::vector<int>& pages, const std::string& caption)
{
    // The visit recorder is built before the command is issued, so pages shown from the job's
    // start are recorded.
    PageVisits visits(session_.Pages());
    StartWatching();
    (session_.*command)(pages);
    PagesRun run;
    // Until a page is shown, the activity is the caption alone. After that it is the caption plus
    // the last shown page's caption.
    run.end = WaitForJob([&] {
        return visits.Visited().empty() ? caption : caption + ": " + visits.Visited().back()->Caption();
    });
    // Taken right after the wait, this time ends the last visited page's interval in
    // ReadAndCompare.
    run.finished = std::chrono::steady_clock::now();
    progress_.Activity({});
    run.visited = visits.Visited();
    run.shownAt = visits.ShownAt();
    return run;
}

// Reads the pages one by one, as read all does, and compares them with `expected`. A page counts as
// read when the sequence went past it, or ran to its end.
Companion::PagesCompared Companion::ReadAndCompare(const std::vector<int>& pages, const IniFile& expected,
                                                   Compared what)
{
    // Each pass of the loop below relies on shownAt holding one time per visited page, in the same
    // order.
    const PagesRun run = RunPages(&Session::ReadPagesCommand, pages, "Чтение для сравнения");
    PagesCompared result;
    bool completed = false;
    result.problems = JobProblems(run.end, "Чтение", TDevVeltra::kSelectedPagesRead, completed);
    std::vector<int> read;
    for (std::size_t i = 0; i < run.visited.size(); ++i) {
        // Every visited page except the last was passed, so it counts as read. The last counts
        // only when the completion notice arrived.
        const bool last = i + 1 == run.visited.size();
        if (!last || completed)
            read.push_back(run.visited[i]->PageId());
        // Each page's time runs until the next page was shown, or until the job finished for the
        // last one. For example, shown at 0 s, 2.5 s and 4 s and finished at 7 s gives 2.5, 1.5
        // and 3 seconds. A last page that did not count as read still gets a time.
        const auto until = last ? run.finished : run.shownAt[i + 1];
        result.seconds[run.visited[i]->PageId()] = std::chrono::duration<double>(until - run.shownAt[i]).count();
    }
    result.comparison = ComparePages(session_.Pages(), pages, read, expected, what);
    return result;
}

// Dereferences profile_, so the profile must already be loaded. Problems give OperationFailed and
// take precedence over differences, which give Different.
RunOutcome Companion::CompareWithProfile()
{
    const std::vector<int> pages = PagesToCompare();
    const PagesCompared compared = ReadAndCompare(pages, *profile_, Compared::Everything);
    const Comparison& comparison = compared.comparison;
    results_ << "Сравнение с файлом настроек " << request_.profile << ", страниц: " << pages.size() << '\n';
    PrintComparison(results_, comparison, "в панели", "в файле");
    // When fields are equal but problems exist, neither summary line is printed; the problems go
    // out in the failure message.
    if (comparison.Equal() && compared.problems.empty())
        results_ << "Отличий нет\n";
    else if (!comparison.differences.empty())
        results_ << "Отличающихся полей: " << comparison.differences.size() << '\n';

    std::vector<std::string> problems = compared.problems;
    for (const std::string& line : UnreadLines(comparison))
        problems.push_back(line);
    if (!problems.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(problems, "\n"));
    if (!comparison.differences.empty())
        return RunOutcome::Failure(ExitCode::Different,
                                   "Панель отличается от файла настроек " + request_.profile);
    return RunOutcome::Success();
}

RunOutcome Companion::WriteChanged()
{
    const std::vector<int> pages = PagesToCompare();
    const PagesCompared compared = ReadAndCompare(pages, *profile_, Compared::Everything);
    const Comparison& comparison = compared.comparison;
    PrintComparison(results_, comparison, "в панели", "в файле");
    // A half-read panel says nothing of the pages not reached: nothing is written on such a guess.
    if (!compared.problems.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed,
                                   Joined(compared.problems, "\n") +
                                       "\nСравнение не закончено, ничего не записано");

    // Write order comes from WriteAllOrder filtered to the compared pages, not from the order of
    // the request.
    std::vector<int> order;
    for (int id : WriteAllOrder())
        if (Contains(pages, id))
            order.push_back(id);
    const std::vector<int> toWrite = comparison.PagesToWrite(order);
    // Unread pages could not be compared, so PagesToWrite may include them in full.
    for (const UnreadPage& u : comparison.unread)
        results_ << "Страница " << PageName(u.page, u.pageId) << " не сравнена и записывается целиком\n";
    std::vector<std::string> unsendable;
    // A difference marked notSent stays after the write, so the run ends as Different even if
    // every write succeeds.
    for (const FieldDifference& d : comparison.differences)
        if (d.notSent)
            unsendable.push_back(d.field);
    if (!unsendable.empty())
        results_ << "Запись страниц этих полей не меняет (радиоустройства добавляют и удаляют командами "
                    "их страниц, характеристики радиосистемы меняет её сброс): "
                 << EscapeControls(Joined(unsendable, ", ")) << '\n';
    // The estimate adds the read seconds of each page in the order that is not written. A page
    // with no recorded time adds 0. Only pages the session knows are named.
    double saved = 0;
    std::vector<std::string> skipped;
    for (int id : order)
        if (!Contains(toWrite, id)) {
            saved += compared.seconds.count(id) ? compared.seconds.at(id) : 0.0;
            if (const TformIncl* page = session_.Page(id))
                skipped.push_back(PageName(page->Caption(), id));
        }
    // Differences the write cannot mend leave the panel differing from the profile.
    const RunOutcome finished =
        unsendable.empty()
            ? RunOutcome::Success()
            : RunOutcome::Failure(ExitCode::Different,
                                  "Панель по-прежнему отличается от файла настроек " + request_.profile);
    if (toWrite.empty()) {
        results_ << (unsendable.empty() ? "Панель совпадает с файлом настроек: записывать нечего\n"
                                        : "Записывать нечего\n");
        return finished;
    }

    // The pages hold what was just read; the write sends the profile's settings.
    session_.LoadConnectionSettings(*profile_);
    ApplyChoiceToDialog();
    const PagesRun run = RunPages(&Session::WritePagesCommand, toWrite, "Запись отличающихся страниц");

    bool completed = false;
    std::vector<std::string> problems =
        JobProblems(run.end, "Запись", TDevVeltra::kSelectedPagesWritten, completed);
    // A written page whose form still marks failed fields reports them as an exchange error, even
    // if the job ended normally.
    for (int id : toWrite)
        if (const TformIncl* page = session_.Page(id))
            if (const auto failed = FailedFields(page->Form()); !failed.empty())
                problems.push_back("Страница «" + page->Caption() +
                                   "»: ошибка обмена: " + Joined(failed, ", "));
    std::vector<std::string> written;
    for (int id : toWrite)
        if (const TformIncl* page = session_.Page(id))
            written.push_back(PageName(page->Caption(), id));
    results_ << "Записано страниц: " << toWrite.size() << " — " << Joined(written, ", ") << '\n';
    if (!skipped.empty())
        results_ << "Пропущено страниц без отличий: " << skipped.size() << "; сэкономлено около "
                 << Seconds(saved) << " (оценка: время чтения этих страниц при сравнении)\n";
    if (!problems.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(problems, "\n"));
    // Verification runs only when the write had no problems. Its failure replaces `finished`,
    // while its success still returns `finished`, which may be Different.
    if (request_.verify)
        if (RunOutcome verified = VerifyWritten(toWrite); !verified.ok())
            return verified;
    return finished;
}

// Reads the written pages back and compares them with what the pages held when they were sent.
RunOutcome Companion::VerifyWritten(const std::vector<int>& written)
{
    // Written ids the session has no page for are dropped silently. Non-comparable pages are
    // listed as unchecked, and the rest are read back.
    std::vector<int> checked;
    std::vector<std::string> leftOut;
    std::vector<TformIncl*> sent;
    for (int id : written) {
        TformIncl* page = session_.Page(id);
        if (!page)
            continue;
        if (IsComparable(id)) {
            checked.push_back(id);
            sent.push_back(page);
        } else {
            leftOut.push_back(PageName(page->Caption(), id));
        }
    }
    if (!leftOut.empty())
        results_ << "Без проверки чтением: " << Joined(leftOut, ", ")
                 << " — чтение этих страниц невозможно, меняет панель или их нет в файле настроек\n";
    // With nothing comparable written, verification succeeds without reading the panel.
    if (checked.empty())
        return RunOutcome::Success();

    // The expected state is taken from the pages as they are now, before the read-back overwrites
    // them. Per the function's comment, that is what was sent.
    const IniFile expected = StateOf(sent);
    const PagesCompared compared = ReadAndCompare(checked, expected, Compared::WhatIsSent);
    const Comparison& comparison = compared.comparison;
    PrintComparison(results_, comparison, "в панели", "записано");
    std::vector<std::string> problems = compared.problems;
    for (const std::string& line : UnreadLines(comparison))
        problems.push_back(line);
    // Here any difference is a failure, OperationFailed rather than Different, since the panel
    // does not hold what was written.
    if (!comparison.differences.empty())
        problems.push_back("Проверка записи чтением: панель хранит не то, что записано (полей: " +
                           std::to_string(comparison.differences.size()) + ")");
    if (!problems.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(problems, "\n"));
    results_ << "Проверка записи чтением: страниц " << checked.size() << ", отличий нет\n";
    return RunOutcome::Success();
}

} // namespace nvx::cli
