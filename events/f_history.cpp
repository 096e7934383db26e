/*
 * Runs the panel's event-history page: it builds the page's controls, binds its buttons to
 * interface-thread handlers or to device jobs run later on the link thread, and registers those
 * jobs with the device. The link-thread jobs ask the panel for the current log position with "+FP"
 * and read records one by one. Each record's check digit must hold, or a second answer must repeat
 * it. Records pass through a shared read cache and reach the grid only as cells posted to the
 * device queue. The cache also feeds the records-read export and is filled by the whole-log text
 * file. The erase job sends "+FH", restarts the panel and clicks the main window's disconnect
 * button.
 */
#include "events/f_history.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/Codec.h"
#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "device/Protocol.h"
#include "events/ContactID.h"
#include "events/EventMessageTable.h"
#include "events/XlsWorkbook.h"
#include "link/xModem.h"
#include "pages/PanelCommands.h"
#include "pages/f_Ways.h"

namespace nvx {

namespace {

constexpr const char* kGrid = "StringGrid1";
constexpr const char* kRecordsReadGrid = "StringGrid2";
constexpr const char* kPosition = "Edit1";
constexpr const char* kSheetName = "История";
// The position field takes at most this many characters, and ReadAtPosition parses no longer text;
// four hex digits cover every 16-bit record number.
constexpr std::size_t kPositionDigits = 4;

// How often AwaitShownChannels checks whether the device queue has drained.
constexpr std::chrono::milliseconds kQueuePollInterval{5};
constexpr std::uint32_t kPositionTimeoutMs = 6000;
// Used both as the loop count in ReadPosition and as the retry count passed to each "+FP"
// Exchange.
constexpr int kPositionAttempts = 3;
constexpr std::uint32_t kRecordTimeoutMs = 9500;
// ReadRecord passes 1 to Exchange and does its own retrying, counting failures against this limit.
constexpr int kRecordAttempts = 3;
constexpr std::uint32_t kEraseTimeoutMs = 25000;
constexpr int kEraseAttempts = 3;

constexpr const char* kEraseQuestion = "Вы уверены, что хотите стереть историю?";
constexpr const char* kEraseWarning = "Её невозможно будет восстановить!";
constexpr const char* kEraseLastQuestion = "Точно?";
constexpr const char* kEraseFailed = "Ошибка при удалении истории!";
// The page's reads say what they miss but are not failed page reads: a read of all pages goes on and
// keeps its profile, and the grid marks the records. The text file, a whole-log job, fails with them.
constexpr const char* kPageOpening = "История: ";
// WriteTextFile joins this opening with kNoPosition and kFileNotWritten when there is no position.
constexpr const char* kFileOpening = "Ошибка при чтении истории: ";
constexpr const char* kNoPosition = "панель не сообщила текущую позицию истории";
constexpr const char* kFileNotWritten = ". Файл истории не записан.";

// One line naming every record of a read that could not be read, so that none goes unsaid.
std::string FailedRecordsMessage(const char* opening, const std::vector<std::uint16_t>& failed)
{
    // Builds the list with a separator only before the second and later numbers; failed {5, 9}
    // gives "...не прочитано записей: 2 (5, 9)".
    std::string numbers;
    for (const std::uint16_t number : failed)
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
    return opening + std::string("не прочитано записей: ") + std::to_string(failed.size()) + " (" + numbers + ")";
}

void AddButton(FormModel& form, const char* name, const char* caption, bool visible, bool enabled)
{
    Control& button = form.add(name, ControlKind::Button, caption);
    button.visible = visible;
    button.enabled = enabled;
}

std::vector<std::string> HeaderRow()
{
    // The header texts become row 0 of both the open-page grid and the records-read grid.
    return {kHistoryHeaders.begin(), kHistoryHeaders.end()};
}

std::string WidthKey(std::size_t column)
{
    // The ini key of a column width; column 3 gives "width3".
    return "width" + std::to_string(column);
}

// Shows the progress of a long read and offers the stop while it runs.
class ProgressScope {
public:
    // Resets the bar to 0, shows it and enables the stop button. The destructor hides the bar and
    // disables the button however the read ends.
    ProgressScope(TOutArray& queue, FormModel& form) : queue_(queue), form_(form)
    {
        queue_.PostInt({&form_, TformHistory::kProgress}, 0);
        queue_.PostText({&form_, TformHistory::kProgress}, "show");
        queue_.PostBool({&form_, TformHistory::kStop}, true);
    }
    ~ProgressScope()
    {
        queue_.PostText({&form_, TformHistory::kProgress}, "hide");
        queue_.PostBool({&form_, TformHistory::kStop}, false);
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void Show(std::size_t done, std::size_t total)
    {
        // An empty total counts as finished; 8 of 32 records gives 25.
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        // Posts only a changed percent, so a long text-file read with many records per percent
        // does not flood the queue.
        if (percent != shown_)
            queue_.PostInt({&form_, TformHistory::kProgress}, percent);
        shown_ = percent;
    }

private:
    TOutArray& queue_;
    FormModel& form_;
    int shown_ = 0;
};

// Whether the event message of a record has a check digit that holds; a slot without an event needs none.
bool CheckDigitHolds(std::string_view record)
{
    // An empty slot passes without any check.
    if (record.starts_with(kEmptySlotMarker))
        return true;
    // A record no longer than this yields an empty message.
    constexpr std::size_t kMessageAt = 23; // after the time, the date and the delivery bits
    const TContactID message(record.size() > kMessageAt ? std::string(record.substr(kMessageAt)) : std::string());
    // A message with an event must report a valid checksum; an undetermined checksum counts as
    // failing.
    return !message.CarriesEvent() || message.ChecksumValid().value_or(false);
}

// Runs `atEnd` however the scope is left, errors included.
template <class AtEnd> class Finally {
public:
    explicit Finally(AtEnd atEnd) : atEnd_(std::move(atEnd)) {}
    // Runs in the destructor, so it also runs on an early return or an exception.
    ~Finally() { atEnd_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    AtEnd atEnd_;
};

} // namespace

// Builds every control hidden or disabled where needed, wires the actions and the position
// subscription, clears the grid, then registers the five jobs with the device under the class's
// job codes.
TformHistory::TformHistory(TDevVeltra& device)
    : TformIncl("formHistory", page_id::kHistory, "История"), device_(device),
      events_(LoadEventMessageTable())
{
    Control& grid = form_.add(kGrid, ControlKind::StringGrid);
    // Row 0 is fixed and holds the headers; the page rows are 1..kPageRecords.
    grid.fixedRows = 1;
    grid.visibleRows = kGridRows;
    AddButton(form_, "btnBackward", "< Назад", true, false);
    AddButton(form_, "Button2", "Вперед >", true, false);
    AddButton(form_, "Button1", "Экспорт в Excel открытой страницы истории", true, true);
    AddButton(form_, "Button3", "Экспорт в Excel истории, прочитанной за данный сеанс связи", true, true);
    AddButton(form_, "btnClear", "Очистить", true, false);
    // Hidden until LoadState finds HistoryInFile set to "1".
    AddButton(form_, "btnStart", "Start", false, true);
    // Shown with the position field only when the "FormNSPoint" setting is on.
    AddButton(form_, "Button4", "+fer", false, true);
    Control& position = form_.add(kPosition, ControlKind::Edit);
    position.maxLength = static_cast<int>(kPositionDigits);
    position.visible = false;
    form_.add(kRecordsReadGrid, ControlKind::StringGrid).visible = false;

    Control& progress = form_.add(kProgress, ControlKind::ProgressBar);
    progress.visible = false;
    progress.maximum = 100;
    AddButton(form_, kStop, "Остановить", true, false);
    form_.add(kWaitingWindow, ControlKind::ProgressBar, kWaitingText).visible = false;

    form_.setAction("btnBackward", [this] { PageButton(kJobBackward); });
    form_.setAction("Button2", [this] { PageButton(kJobForward); });
    form_.setAction("Button4", [this] { PageButton(kJobReadAtPosition); });
    form_.setAction("btnStart", [this] { RequestJob(kJobTextFile); });
    form_.setAction("btnClear", [this] { ClearPressed(); });
    form_.setAction("Button1", [this] { ExportPressed(true); });
    form_.setAction("Button3", [this] { ExportPressed(false); });
    // The stop only raises abortState; each link-thread loop checks it after its current record or
    // attempt.
    form_.setAction(kStop, [this] { device_.abortState = true; });
    // Each change to the position field is upper-cased at once, so ReadHex sees one letter case.
    subscription_ = form_.subscribe([this](const std::string& name) {
        if (name == kPosition)
            UpperCasePosition();
    });
    Reset();

    device.RegisterJob(kJobBackward, [this] { MovePage(false); });
    device.RegisterJob(kJobForward, [this] { MovePage(true); });
    device.RegisterJob(kJobReadAtPosition, [this] { ReadAtPosition(); });
    device.RegisterJob(kJobTextFile, [this] { WriteTextFile(); });
    // The erase ends the link, which leaves its job code as it is.
    const auto erase = [this] { EraseHistory(); };
    // The final false, per the comment above, leaves the link's job code as it is.
    device.RegisterJob(kJobErase, erase, false);
}

TformHistory::~TformHistory()
{
    // Drops the subscription whose handler captures this, so it is not called on a destroyed page.
    form_.unsubscribe(subscription_);
}

// ---- interface thread ----

void TformHistory::Reset()
{
    // Fills kGridRows rows of kHistoryColumnCount empty cells, puts the headers in row 0, and
    // moves scroll and selection to the first data row.
    form_.update(kGrid, [](Control& grid) {
        grid.cells.assign(kGridRows, std::vector<std::string>(kHistoryColumnCount));
        grid.cells[0] = HeaderRow();
        grid.topRow = grid.fixedRows;
        grid.index = grid.fixedRows;
    });
}

void TformHistory::SetDefaults()
{
    widths_ = kDefaultWidths;
    // An update that changes nothing still goes through form_.update, which is how the grid's
    // observers learn of the new widths.
    form_.update(kGrid, [](Control&) {});
}

void TformHistory::LoadState(const IniFile& ini)
{
    const std::string& section = form_.name();
    // The text-file button is shown only when HistoryInFile is exactly "1".
    form_.setVisible("btnStart", ini.ReadString(section, "HistoryInFile", "0") == "1");
    // Read from another form's section, not from this page's.
    const bool positionShown = ini.ReadString("FormNSPoint", "nspoint", "") == "1";
    form_.setVisible("Button4", positionShown);
    form_.setVisible(kPosition, positionShown);
    for (std::size_t column = 0; column < widths_.size(); ++column)
        widths_[column] = ini.ReadInteger(section, WidthKey(column), kDefaultWidths[column]);
    form_.update(kGrid, [](Control&) {});
}

void TformHistory::SaveState(IniFile& ini)
{
    const std::string& section = form_.name();
    // Writes the button's visibility back, so the HistoryInFile setting survives a save and
    // reload.
    ini.WriteString(section, "HistoryInFile", form_.visible("btnStart") ? "1" : "0");
    for (std::size_t column = 0; column < widths_.size(); ++column)
        ini.WriteInteger(section, WidthKey(column), widths_[column]);
}

std::pair<std::int32_t, std::int32_t> TformHistory::RowColours(const std::vector<std::string>& cells) const
{
    // A short row, or one missing the event code or alarm/restore text, is drawn white on black.
    if (cells.size() <= kColAlarmRestore || cells[kColEventCode].empty() || cells[kColAlarmRestore].empty())
        return {TMsgFile::kWhite, TMsgFile::kBlack};
    // The event-table key is the code plus "3" for a restore and "1" otherwise; code "130" as a
    // restore looks up "1303".
    const std::string key = cells[kColEventCode] + (cells[kColAlarmRestore] == kRestoreText ? "3" : "1");
    return {events_.BackColorOf(key), events_.TextColorOf(key)};
}

void TformHistory::RequestJob(std::uint8_t code)
{
    // Without a link the request is dropped silently.
    if (TModem* link = device_.Link())
        link->SetJob(code);
}

void TformHistory::PageButton(std::uint8_t code)
{
    // Clears the grid before the job, so old rows do not stay while the new page loads.
    Reset();
    RequestJob(code);
}

void TformHistory::ClearPressed()
{
    if (device_.Link()) {
        // With no ask handler every question counts as refused.
        const auto agreed = [this](Question kind, const char* text) {
            return dialogs_.ask && dialogs_.ask(kind, text);
        };
        // The three questions come in order and the first refusal ends them, so the erase is
        // requested only after all three agree.
        if (agreed(Question::Confirmation, kEraseQuestion) && agreed(Question::Warning, kEraseWarning) &&
            agreed(Question::Confirmation, kEraseLastQuestion))
            RequestJob(kJobErase);
    }
    // Cache and grid are cleared whether or not the erase was requested, and even without a link.
    cache_.Clear();
    Reset();
}

void TformHistory::UpperCasePosition()
{
    std::string text = form_.text(kPosition);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Sets the text only when it differs. If setText reports back through the subscription, the
    // second pass finds nothing left to change.
    if (text != form_.text(kPosition))
        form_.setText(kPosition, text);
}

namespace {

// Writes every cell of the grid into one sheet, rows and columns as in the grid, including the
// header row. It stops at the first failure, with the workbook's reason in error.
bool WriteGrid(const Control& grid, const std::filesystem::path& file, std::string& error)
{
    XlsWorkbook book;
    const std::optional<std::size_t> sheet = book.AddSheet(kSheetName, &error);
    if (!sheet)
        return false;
    for (std::size_t row = 0; row < grid.cells.size(); ++row)
        for (std::size_t column = 0; column < grid.cells[row].size(); ++column)
            if (!book.SetText(*sheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column),
                              grid.cells[row][column], &error))
                return false;
    return book.Save(file, &error);
}

} // namespace

bool TformHistory::ExportOpenPage(const std::filesystem::path& file, std::string& error) const
{
    // Exports the grid as it is shown, cells whose records failed included.
    return WriteGrid(form_.get(kGrid), file, error);
}

void TformHistory::FillRecordsReadGrid()
{
    // The copy keeps the export apart from a read that is filling the cache meanwhile.
    const std::vector<HistoryReadCache::Entry> records = cache_.Snapshot();
    // Channel names come from the channels page at the time of the export.
    const ChannelNamer channelName = [this](int channel) { return ChannelName(channel); };
    std::vector<std::vector<std::string>> cells;
    cells.reserve(records.size() + 1);
    cells.push_back(HeaderRow());
    for (const HistoryReadCache::Entry& entry : records) {
        // A failed entry is passed as no record, so ExportedRecordRow builds its row without
        // record data.
        const auto record = entry.record ? std::optional<std::string_view>(*entry.record) : std::nullopt;
        const auto row = ExportedRecordRow(entry.number, record, channelName, events_);
        cells.emplace_back(row.begin(), row.end());
    }
    // The rows go into the hidden grid, which the export then writes like a visible one.
    form_.update(kRecordsReadGrid, [&](Control& grid) { grid.cells = std::move(cells); });
}

bool TformHistory::ExportRecordsRead(const std::filesystem::path& file, std::string& error)
{
    // Refills the hidden grid first, so the file holds what the cache holds now.
    FillRecordsReadGrid();
    return WriteGrid(form_.get(kRecordsReadGrid), file, error);
}

void TformHistory::ExportPressed(bool openPage)
{
    // No file-name handler, or a cancelled dialog, ends the export quietly.
    const std::optional<std::filesystem::path> file =
        dialogs_.exportFileName ? dialogs_.exportFileName() : std::nullopt;
    if (!file)
        return;
    std::string error;
    if (openPage ? ExportOpenPage(*file, error) : ExportRecordsRead(*file, error))
        return;
    // A failed save is both logged and shown to the user with the file name and the workbook's
    // reason.
    const std::string message = "Не удалось сохранить файл " + file->string() + ": " + error;
    device_.Queue().PostLog(message);
    device_.Queue().PostNotice(message);
}

// ---- link thread ----

std::string TformHistory::ChannelName(int channel) const
{
    // An empty name when the channels page is not registered or is not a TformWays.
    const auto* ways = dynamic_cast<const TformWays*>(device_.Pages().Find(page_id::kChannels));
    return ways ? ways->ChannelShortName(channel) : std::string();
}

void TformHistory::AwaitShownChannels()
{
    // The channels page shows what it read through the queue, and its names are read from what it
    // shows: they are current once the interface thread has applied everything queued so far.
    while (!device_.Queue().Empty()) {
        if (device_.LinkStopping())
            return;
        std::this_thread::sleep_for(kQueuePollInterval);
    }
    // The call's body does nothing; only its completion matters, and the link-stopping test is
    // passed along with it.
    device_.Calls().Call([] {}, [this] { return device_.LinkStopping(); });
}

void TformHistory::PostPaging(bool enabled)
{
    // Enables or disables both paging buttons together through the queue.
    device_.Queue().PostBool(Ref("btnBackward"), enabled);
    device_.Queue().PostBool(Ref("Button2"), enabled);
}

std::optional<std::uint16_t> TformHistory::ReadPosition()
{
    // The first "+FP" answer that both ends in "OK" and parses as a position wins; an answer that
    // does not parse counts as a failed attempt.
    for (int attempt = 0; attempt < kPositionAttempts; ++attempt) {
        std::string value;
        if (device_.Exchange("+FP", value, true, "OK", kPositionTimeoutMs, kPositionAttempts))
            if (const auto position = ParseHistoryPosition(value))
                return position;
        // A user stop or a stopping link ends the attempts early with no position.
        if (device_.abortState || device_.LinkStopping())
            break;
    }
    return std::nullopt;
}

RecordRead TformHistory::ReadRecord(std::uint16_t number)
{
    RecordRead read;
    // A record whose check digit fails may be the panel's own or one whose digit the line garbled: it is
    // taken only when a second answer repeats it. Two answers that differ count as a failed attempt.
    std::optional<std::string> unconfirmed;
    // The counter rises only for a missing answer or a second unconfirmed answer. Trace: a bad
    // check digit is kept as unconfirmed with no failure counted. A matching repeat is then taken,
    // and a different one counts a failure and replaces it. Three failures or a stop end the read.
    for (int failures = 0; failures < kRecordAttempts;) {
        std::string value;
        const bool answered = device_.Exchange(RecordCommand(number), value, true, "OK", kRecordTimeoutMs, 1);
        // The raw answer of the last exchange is kept even when no record is accepted; the text
        // file writes it.
        read.received = value;
        std::optional<std::string> record = answered ? AcceptedRecord(value) : std::nullopt;
        if (record && (CheckDigitHolds(*record) || record == unconfirmed)) {
            read.record = std::move(record);
            return read;
        }
        if (!record || unconfirmed)
            ++failures;
        if (record)
            unconfirmed = std::move(record);
        // A broken line or the user's stop: the record stays an error and the caller stops.
        if (device_.abortState || device_.LinkStopping())
            break;
    }
    // The device is told of the command only after the record is given up.
    device_.NoteFailed(RecordCommand(number));
    return read;
}

void TformHistory::ShowRecord(int row, std::uint16_t number, const std::optional<std::string>& record)
{
    TOutArray& queue = device_.Queue();
    const ControlRef grid = Ref(kGrid);
    // A failed record shows only the error text in the account column; its other cells stay as
    // Reset left them.
    if (!record) {
        queue.PostCell(grid, std::string(kErrorText), row, kColAccount);
        return;
    }
    HistoryRow decoded =
        DecodeHistoryRecord(number, *record, [this](int channel) { return ChannelName(channel); });
    FillEventText(decoded, events_);
    // Cells go through the queue, because this runs on the link thread and the grid belongs to the
    // interface thread.
    for (std::size_t column = 0; column < kHistoryColumnCount; ++column)
        queue.PostCell(grid, decoded.cells[column], row, static_cast<int>(column));
}

void TformHistory::ReadPage(std::uint16_t first, std::uint16_t end)
{
    // Constructed before report, so the failure line is logged before the bar is hidden.
    ProgressScope progress(device_.Queue(), form_);
    std::vector<std::uint16_t> failed;
    // The failed numbers are logged as one line when the read ends, also after a stop.
    Finally report([this, &failed] {
        if (!failed.empty())
            device_.Log(FailedRecordsMessage(kPageOpening, failed));
    });
    // Record numbers wrap at 16 bits: first 65514 and end 10 give a total of 32.
    const std::size_t total = static_cast<std::uint16_t>(end - first);
    std::size_t done = 0;
    // The first (oldest) record goes to the bottom row kPageRecords and each later one a row
    // higher, so the newest is on top.
    int row = kPageRecords;
    // The loop stops at end or after kPageRecords rows, whichever comes first.
    for (std::uint16_t number = first; number != end && row > 0; ++number, --row) {
        // A cached record is shown without a link exchange.
        std::optional<std::string> record = cache_.Find(number);
        if (!record) {
            record = ReadRecord(number).record;
            // The outcome goes into the cache even when the read failed.
            cache_.Insert(number, record);
            if (!record)
                failed.push_back(number);
        }
        ShowRecord(row, number, record);
        progress.Show(++done, total);
        // A stop takes effect after the current record is shown and counted.
        if (device_.abortState || device_.LinkStopping())
            return;
    }
}

void TformHistory::ReadFromDevice(TDevVeltra& device)
{
    // Runs only while this page is the device's current page.
    if (device.currentPage.load() != this)
        return;
    PostPaging(false);
    // Paging needs a position: after a failed "+FP" there is nothing to page through.
    Finally enablePaging([this] { PostPaging(device_.historyPosition != -1); });
    // Each first-page read starts the cache afresh.
    cache_.Clear();
    cache_.BeginRead(HistoryReadCache::InsertMode::Front);
    // The channel names of the delivery paths are those the panel holds now.
    if (IDevicePage* channels = device.Pages().Find(page_id::kChannels)) {
        channels->ReadFromDevice(device);
        AwaitShownChannels();
    }
    if (device.abortState || device.LinkStopping())
        return;
    const std::optional<std::uint16_t> position = ReadPosition();
    if (!position) {
        // Without a position nothing is read; the grid stays as PrepareRead left it.
        device.Log(std::string(kPageOpening) + kNoPosition);
        return;
    }
    device.historyPosition = *position;
    // Wraps at 16 bits: position 10 gives start 65514, and ReadPage reads 65514..9.
    const auto start = static_cast<std::uint16_t>(*position - kPageRecords);
    pageStart_ = start;
    ReadPage(start, *position);
}

void TformHistory::MovePage(bool forward)
{
    // Commands stay locked until the Finally below runs.
    device_.LockCommands();
    PostPaging(false);
    // Without a position (no first page on this connection) there is nothing to page through.
    const bool positioned = device_.historyPosition != -1;
    // Unlocks on every exit, but re-enables paging only when there was a position.
    Finally unlock([this, positioned] {
        if (positioned)
            PostPaging(true);
        device_.UnlockCommands();
    });
    if (!positioned)
        return;
    // Older records go below the open page, newer ones above it.
    cache_.BeginRead(forward ? HistoryReadCache::InsertMode::Front : HistoryReadCache::InsertMode::End);
    // Forward moves one page newer, backward one page older, each wrapping at 16 bits; from start
    // 64 that is 96 or 32.
    const auto newStart = static_cast<std::uint16_t>(forward ? pageStart_ + kPageRecords : pageStart_ - kPageRecords);
    ReadPage(newStart, static_cast<std::uint16_t>(newStart + kPageRecords));
    // The new start is kept even when the read stopped part way.
    pageStart_ = newStart;
}

void TformHistory::ReadAtPosition()
{
    device_.LockCommands();
    PostPaging(false);
    // Unlike MovePage, paging is always re-enabled here, even when the field held no valid
    // position.
    Finally unlock([this] {
        PostPaging(true);
        device_.UnlockCommands();
    });
    cache_.Clear();
    cache_.BeginRead(HistoryReadCache::InsertMode::Front);
    // Text longer than kPositionDigits, or text that is not hex, reads nothing. "1A0" gives 416,
    // so the page is 384..415.
    const std::string text = TrimControl(form_.text(kPosition));
    const std::optional<std::uint32_t> position =
        text.size() <= kPositionDigits ? ReadHex(text) : std::nullopt;
    if (!position)
        return;
    // Later paging works from the entered position.
    device_.historyPosition = static_cast<int>(*position);
    const auto start = static_cast<std::uint16_t>(*position - kPageRecords);
    pageStart_ = start;
    ReadPage(start, static_cast<std::uint16_t>(*position));
}

void TformHistory::WriteTextFile()
{
    // Clears any earlier stop, so a stop pressed before this job does not end it.
    device_.abortState = false;
    textFileComplete_ = false;
    device_.LockCommands();
    // Declared before progress, so the bar is hidden before the commands are unlocked.
    Finally unlock([this] { device_.UnlockCommands(); });
    ProgressScope progress(device_.Queue(), form_);
    // Without a position there is no log to write: no file rather than an empty one that looks like an
    // empty history.
    const std::optional<std::uint16_t> position = ReadPosition();
    if (!position) {
        const std::string message = std::string(kFileOpening) + kNoPosition + kFileNotWritten;
        device_.Log(message);
        device_.Queue().PostNotice(message);
        return;
    }
    // An existing file is replaced.
    std::ofstream file(textFile_, std::ios::binary | std::ios::trunc);
    if (!file) {
        device_.Log("Не удалось создать файл " + textFile_.string());
        return;
    }
    const ChannelNamer channelName = [this](int channel) { return ChannelName(channel); };
    // What the file holds is also what was read: the records-read export can follow it.
    cache_.Clear();
    cache_.BeginRead(HistoryReadCache::InsertMode::End);
    std::vector<std::uint16_t> failed;
    // The index is an int so the loop can reach record 0 and end at -1; position 0 reads nothing.
    int number = *position - 1;
    for (; number >= 0; --number) {
        const auto record = static_cast<std::uint16_t>(number);
        const RecordRead read = ReadRecord(record);
        cache_.Insert(record, read.record);
        if (!read.record)
            failed.push_back(record);
        // Each record takes two CRLF lines in CP1251: the decoded line and the raw-answer line.
        file << ToCp1251(HistoryTextLine(record, read, channelName)) << "\r\n"
             << ToCp1251(RecordFileLine(read)) << "\r\n";
        // Position 100 and number 99 gives 1 of 100.
        progress.Show(static_cast<std::size_t>(*position - number), *position);
        // On a stop, number keeps the record just read and written.
        if (device_.abortState || device_.LinkStopping())
            break;
    }
    file.flush();
    if (!file)
        device_.Log("Ошибка записи в файл " + textFile_.string());
    // After a stop at record n above 0, records n-1 down to 0 were not read.
    if (number > 0)
        device_.Log("Чтение истории в файл остановлено: не прочитаны записи с " + std::to_string(number - 1) +
                    " по 0");
    if (!failed.empty()) {
        const std::string message = FailedRecordsMessage(kFileOpening, failed);
        device_.Log(message);
        device_.Queue().PostNotice(message + ". В файле они отмечены «Ошибка».");
    }
    // Complete only when the loop reached record 0 or ran out, and the stream shows no error;
    // records marked as errors do not spoil completion.
    textFileComplete_ = number <= 0 && file.good();
}

void TformHistory::EraseHistory()
{
    TOutArray& queue = device_.Queue();
    // The lock and the waiting window come before the slow "+FH" exchange.
    device_.LockCommands();
    queue.PostText(Ref(kWaitingWindow), "show");
    // Whatever happens on the way, the window goes, the commands come back and the link is let go.
    Finally finish([this, &queue] {
        queue.PostText(Ref(kWaitingWindow), "hide");
        device_.UnlockCommands();
        if (FormModel* window = device_.MainWindow())
            queue.PostText({window, "tbtnDisconnect"}, "Click");
    });
    std::string value;
    // A failed exchange or an "ERR" answer is logged; the panel is restarted either way.
    if (!device_.Exchange("+FH", value, true, "OK\r", kEraseTimeoutMs, kEraseAttempts) || value == "ERR")
        device_.Log(kEraseFailed);
    RestartPanel(device_);
}

} // namespace nvx
