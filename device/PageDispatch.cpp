// The job table and the page dispatch of the device object: page read and write, read all and
// write all in their fixed orders.
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "device/DevVeltra.h"
#include "link/xModem.h"

namespace nvx {

namespace {

// Job codes that belong to pages; without their page they do nothing.
constexpr std::array<std::uint8_t, 21> kPageJobs{6,  8,  9,  12, 13, 14, 16, 17, 18, 19, 21,
                                                 22, 24, 25, 26, 29, 30, 36, 37, 38, 39};

// Code 41 counts as a page job too, outside the table. RunJob resets the job code after an
// unregistered page job but treats every other unknown code as a keep-alive tick.
bool IsPageJob(std::uint8_t code)
{
    for (auto job : kPageJobs)
        if (job == code)
            return true;
    return code == 41;
}

// Clears the all-pages flag and unlocks the commands however the sequence ends.
struct AllPagesScope {
    TDevVeltra& device;
    std::atomic<bool>& flag;
    // Runs however RunAllPages leaves, by return or by exception, so an aborted run still
    // re-enables the commands before the flag drops.
    ~AllPagesScope()
    {
        device.UnlockCommands();
        flag = false;
    }
};

// Marks a page operation for as long as it runs: its queries are confirmed on a garbling line.
struct PageOperationScope {
    std::atomic<bool>& flag;
    const bool outer;
    // exchange stores true and keeps the earlier value: RunAllPages's scope sees false, the nested
    // ReadPage scope sees true and restores true, and only the outer scope clears the flag.
    explicit PageOperationScope(std::atomic<bool>& f) : flag(f), outer(f.exchange(true)) {}
    ~PageOperationScope() { flag = outer; }
};

std::string Joined(const std::vector<std::string>& parts)
{
    // {"a", "b"} gives "a, b"; an empty list gives "".
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

const std::vector<int>& ReadAllOrder()
{
    // Keypads and the relay list are visited only when the page tree holds them; write all leaves
    // them out, together with history.
    static const std::vector<int> order{page_id::kGeneral,    page_id::kSystemEvents, page_id::kRadioSettings,
                                        page_id::kPartitions, page_id::kRadioSensors, page_id::kWiredLoops,
                                        page_id::kKeyfobs,    page_id::kKeypads,      page_id::kRelayList,
                                        page_id::kCodes,      page_id::kChannels,     page_id::kGprs,
                                        page_id::kSms,        page_id::kEngineerNumbers, page_id::kHistory};
    return order;
}

const std::vector<int>& WriteAllOrder()
{
    static const std::vector<int> order{page_id::kGeneral,       page_id::kSystemEvents, page_id::kGprs,
                                        page_id::kRadioSettings, page_id::kRadioSensors, page_id::kKeyfobs,
                                        page_id::kWiredLoops,    page_id::kPartitions,   page_id::kChannels,
                                        page_id::kEngineerNumbers, page_id::kCodes,      page_id::kSms};
    return order;
}

void TDevVeltra::ResetJob()
{
    if (TModem* link = link_)
        link->SetJob(0);
}

// Connect returns without resetting the code. Codes 3, 4, 5, 7 and unregistered page jobs reset
// it, and registered jobs reset it as their flag says. Any other code runs a keep-alive and keeps
// the code, so code 2 ticks on.
void TDevVeltra::RunJob(std::uint8_t code)
{
    switch (code) {
    case 1:
        Connect();
        return;
    case 3:
        ReadPage();
        break;
    case 4:
        WritePage();
        break;
    case 5:
        ReadAll();
        break;
    case 7:
        WriteAll();
        break;
    default: {
        // Registered jobs are looked up before IsPageJob, so a page that registers its code takes
        // the job over.
        auto job = jobs_.find(code);
        if (job != jobs_.end()) {
            job->second.first();
            if (!job->second.second)
                return;
            break;
        }
        if (!IsPageJob(code)) {
            KeepAlive();
            return;
        }
        break;
    }
    }
    ResetJob();
}

void TDevVeltra::BeginOperation()
{
    // Called only when a single page operation or a whole run starts, so every page in a run adds
    // to one list.
    std::lock_guard lock(failedMutex_);
    failed_.clear();
}

// A page whose exchanges failed says so in its own words too, but only this line names them all.
void TDevVeltra::ReportFailures(std::size_t from, bool reading)
{
    const std::vector<std::string> failed = FailedSince(from);
    if (failed.empty())
        return;
    Log(std::string(reading ? "Ошибка при чтении" : "Ошибка при записи") +
        ": нет верного ответа панели на команды " + Joined(failed));
}

// Values read before the line first garbled an answer were taken unconfirmed, and one of them
// may be a garbled value of its form: a read that saw the first garbling and no failure runs once
// more, now with every value confirmed.
bool TDevVeltra::ReadAgainToConfirm(std::size_t from, const std::string& what)
{
    // The caller also requires that the line was clean before the read, so this fires only when
    // the first garbling happened during this read and nothing failed since `from`.
    if (!LineGarbled() || FailedCount() != from || abortState || LinkStopping())
        return false;
    Log(kReadingAgain + what + " ещё раз, каждое значение до двух совпавших ответов");
    return true;
}

void TDevVeltra::ReadPage()
{
    IDevicePage* page = currentPage;
    // The signal table page is never read.
    if (!page || page->PageId() == page_id::kSignalTable)
        return;
    abortState = false;
    // Inside a run, allPages_ is set, so the page neither clears the list nor locks and unlocks
    // the commands; RunAllPages does both.
    const bool single = !allPages_;
    if (single) {
        BeginOperation();
        LockCommands(page->KeepsDisconnectUsable());
    }
    PageOperationScope operation(inPageOperation_);
    const bool lineWasClean = !LineGarbled();
    std::size_t from = FailedCount();
    try {
        page->ReadFromDevice(*this);
        if (single && lineWasClean && ReadAgainToConfirm(from, "страница читается")) {
            // `from` moves past the first pass, so only the second pass's failures are reported.
            from = FailedCount();
            page->ReadFromDevice(*this);
        }
    } catch (...) {
        ReportFailures(from, true);
        if (single)
            UnlockCommands();
        throw;
    }
    ReportFailures(from, true);
    if (single)
        UnlockCommands();
}

void TDevVeltra::WritePage()
{
    IDevicePage* page = currentPage;
    abortState = false;
    const bool single = !allPages_;
    if (single) {
        BeginOperation();
        // A missing page still locks, reports and unlocks, writing nothing.
        LockCommands(page && page->KeepsDisconnectUsable());
    }
    PageOperationScope operation(inPageOperation_);
    const std::size_t from = FailedCount();
    try {
        if (page)
            page->WriteToDevice(*this);
    } catch (...) {
        ReportFailures(from, false);
        if (single)
            UnlockCommands();
        throw;
    }
    ReportFailures(from, false);
    if (single)
        UnlockCommands();
}

void TDevVeltra::ShowPageAndSelect(IDevicePage& page, const std::string& treeCommand)
{
    // currentPage is set first, because ReadPage and WritePage act on it.
    currentPage = &page;
    queue_.PostText({&page.Form(), page.Form().name()}, "Show");
    if (mainForm_)
        queue_.PostText({mainForm_, "tv1"}, treeCommand);
}

void TDevVeltra::SelectPagesForNextRun(std::vector<int> pageIds)
{
    std::lock_guard lock(selectionMutex_);
    selectedPages_ = std::move(pageIds);
}

void TDevVeltra::RunAllPages(bool reading)
{
    std::vector<int> selected;
    {
        std::lock_guard lock(selectionMutex_);
        // The swap consumes the selection, so it applies to this run only.
        selected.swap(selectedPages_);
    }
    const bool selection = !selected.empty();
    const std::vector<int>& order = selection ? selected : reading ? ReadAllOrder() : WriteAllOrder();
    allPages_ = true;
    BeginOperation();
    LockCommands();
    abortState = false;
    AllPagesScope scope{*this, allPages_};
    PageOperationScope operation(inPageOperation_);
    const bool lineWasClean = !LineGarbled();

    auto visit = [&](int id) {
        if ((id == page_id::kKeypads || id == page_id::kRelayList) &&
            !(hooks_.treeHasNode && hooks_.treeHasNode(id)))
            return true;
        IDevicePage* page = pages_.Find(id);
        if (!page)
            return true;
        ShowPageAndSelect(*page, "*" + std::to_string(id));
        if (reading)
            ReadPage();
        else
            WritePage();
        // The run stops after a page once the link is stopping or a rejected answer set
        // abortState.
        return !LinkStopping() && !abortState;
    };
    auto visitAll = [&] {
        for (int id : order)
            if (!visit(id))
                return false;
        return true;
    };
    if (!visitAll())
        return;
    // `from` is 0 because the list was cleared at the start of this run. The second pass's page
    // reads find allPages_ set, so they do not re-read on their own.
    if (reading && lineWasClean && ReadAgainToConfirm(0, "все страницы читаются") && !visitAll())
        return;
    if (IDevicePage* general = pages_.Find(page_id::kGeneral))
        ShowPageAndSelect(*general, reading ? "*16" : "0");
    // A notice is posted only when every page was visited; the early returns post none.
    if (selection)
        queue_.PostNotice(reading ? kSelectedPagesRead : kSelectedPagesWritten);
    else
        queue_.PostNotice(reading ? "Чтение всех параметров завершено!"
                                  : "Запись всех параметров завершена!");
}

void TDevVeltra::ReadAll()
{
    RunAllPages(true);
}

void TDevVeltra::WriteAll()
{
    RunAllPages(false);
}

}  // namespace nvx
