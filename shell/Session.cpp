/*
 * Holds the main window, splash, connect dialog, message dialog and every page, and runs the panel
 * link (TModem) as a job-driven worker whose results come back through the queue. Tick is the
 * interface thread's pump: it drains queued values into the windows, runs calls the link hands
 * over, and reports a page job's end once nothing of it is still queued. Commands start a job by
 * recording what it covers in runningPageJob_ and pagesLastWritten_ and then setting a job code on
 * the link. Connecting replaces any previous link, and StopLinkAndWait keeps ticking until the
 * link has finished. Settings load and save go through the connect dialog and then through the
 * pages in fixed orders.
 */
#include "shell/Session.h"
#include <algorithm>

#include <chrono>
#include <thread>
#include <utility>

#include "core/FormStore.h"
#include "core/PageBaseOps.h"
#include "core/PhoneList.h"
#include "device/FactoryDefaults.h"
#include "device/PageDirectory.h"
#include "radio/dbn.h"
#include "radio/f_RadioReleAll.h"
#include "shell/PageCatalog.h"
#include "shell/PageCommands.h"
#include "shell/PageTree.h"
#include "shell/ProfileComparison.h"
#include "shell/WindowModels.h"

namespace nvx {

namespace {

// Orders in which the pages keep their state in the settings file.
// The relay pages (501..505) come last: files without their sections load as before.
constexpr int kLoadOrder[] = {16, 22, 17, 2, 8, 14, 15, 12, 1, 13, 66, 45, 10, 20, 501, 502, 503, 504, 505};
// The save order differs from the load order in its middle; both end with the relay pages.
constexpr int kSaveOrder[] = {16, 22, 17, 14, 15, 2, 12, 1, 13, 45, 10, 20, 8, 66, 501, 502, 503, 504, 505};
// Pages whose defaults the defaults commands restore, in the order of "all defaults".
constexpr int kDefaultsOrder[] = {20, 14, 10, 13, 12, 1, 16, 17, 21, 15, 2, 8, 22};

// Controls of pages that the connect and disconnect commands switch with the link.
struct PageControl {
    int pageId;
    const char* name;
};
// Enabled by SetCommandsForConnection(true) and disabled by (false); an entry whose page or
// control does not exist is skipped.
constexpr PageControl kLinkPageControls[] = {
    {page_id::kHistory, "btnClear"},   {page_id::kGeneral, "btnStop"},   {page_id::kGeneral, "btnStart"},
    {page_id::kGeneral, "btnReboot"},  {page_id::kGeneral, "btLamptest"}, {page_id::kOnlineLog, "btnCon"},
    {page_id::kRadioSettings, "btnClearSystem"}, {page_id::kSignalTable, "Button1"},
    {page_id::kGeneral, "Button1"},
};

}  // namespace

// Returns the first word of the port text, e.g. "  COM3 (USB)": b = 2, e = 6, result "COM3"; blank
// or empty text gives an empty name.
std::string PortNameOf(const std::string& portText)
{
    std::size_t b = portText.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = portText.find_first_of(" \t", b);
    return portText.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

Session::Session(Clock& clock)
    : clock_(clock), device_(queue_, clock), mainForm_(BuildMainFormModel()), splash_(BuildSplashModel()),
      connectDialog_(BuildConnectDialogModel()), messageDialog_(std::make_unique<TformMessageDlg>(device_))
{
    // The link's handed-over calls run later in RunPending from Tick, on the thread that builds
    // the session.
    device_.Calls().BindToCurrentThread();
    // A step the link hands over reads controls whose values it queued just before.
    device_.Calls().SetSettling([this] { queue_.Drain(targets_); });
    device_.SetWindows(mainForm_.get(), splash_.get());
    targets_.mainForm = mainForm_.get();

    for (auto& page : CreatePages(device_, *messageDialog_))
        AddPage(std::move(page));
    // The construction below and the sensor job actions reach the motion sensor page through this
    // pointer.
    sensorPage_ = dynamic_cast<TFormNVX*>(Page(page_id::kMotionSensor));
    // The live loop reading lands in the loops page; its views redraw from the model's changes.
    targets_.wiredLoopsPage = device_.Pages().Form(page_id::kWiredLoops);

    // The first hook switches to the sensor page; the second tells whether the tree has a node for
    // a page; the third is left empty.
    device_.SetHooks({[this] { SwitchToSensorPage(); },
                      [this](int pageId) { return FindPageNode(*mainForm_, pageId) >= 0; }, {}});
    mainForm_->setAction(kPageTree, [this] { OnTreeChanged(); });
    mainFormSubscription_ =
        mainForm_->subscribe([this](const std::string& name) { FollowToolButtons(*mainForm_, name); });
    mainForm_->setAction("tbtnDisconnect", [this] { Disconnect(); });
    sensorPage_->Form().setAction("CatButton", [this] {
        sensorPage_->Press(LinkExists(), [this] { WritePageCommand(); }, [this] { ReadPageCommand(); });
    });
    sensorPage_->Form().setAction("btnStop", [this] { StopSensorJob(); });
}

Session::~Session()
{
    pageJobEnd_ = nullptr;  // whoever listens may be gone already
    // Runs before the unsubscribe, so the main window changes made by the ticks inside the wait
    // are still followed.
    StopLinkAndWait();
    mainForm_->unsubscribe(mainFormSubscription_);
}

// pages_ keeps the pages in creation order for lookups, and ownedPages_ owns them; the raw pointer
// stays valid after the move.
void Session::AddPage(std::unique_ptr<TformIncl> page)
{
    pages_.push_back(page.get());
    device_.Pages().Register(*page);
    ownedPages_.push_back(std::move(page));
}

// Linear search; the first page with the identifier wins, and nullptr means no such page.
TformIncl* Session::Page(int pageId) const
{
    for (TformIncl* page : pages_)
        if (page->PageId() == pageId)
            return page;
    return nullptr;
}

TformIncl* Session::CurrentPage() const
{
    // Null when no page has been shown yet or the current page is not a TformIncl.
    return dynamic_cast<TformIncl*>(device_.currentPage.load());
}

// The drain comes first, so values the link queued are on the pages before handed-over calls read
// them and before a job's end is judged.
void Session::Tick()
{
    queue_.Drain(targets_);
    device_.Calls().RunPending();
    ReportPageJobEnd();
    SetStopOffered(*mainForm_, JobRunning());
    // A relay page waiting on OpenPage opens once no job runs and the relay list shows it
    // enrolled; std::exchange clears it, so it opens only once.
    if (pendingRelayPage_ && !JobRunning() && RelayPageReachable(pendingRelayPage_))
        SelectPage(std::exchange(pendingRelayPage_, 0));
}

bool Session::JobRunning() const
{
    // 0 keeps the link alive and 1 connects (the progress window covers it): neither is stopped here.
    return link_ && link_->Job() > 1;
}

void Session::BuildTree()
{
    // The first node is selected, then the motion sensor node is put before the last node and
    // selected, and the tree is hidden and disabled.
    BuildInitialPageTree(*mainForm_);
    SelectPage(PageIdAt(*mainForm_, 0));
    InsertPageNode(*mainForm_, PageNodeCount(*mainForm_) - 1, {"Датчик движения", page_id::kMotionSensor, 0});
    SelectPage(page_id::kMotionSensor);
    mainForm_->update(kPageTree, [](Control& tree) {
        tree.enabled = false;
        tree.visible = false;
    });
}

void Session::ShowPage(TformIncl& page)
{
    // Hides every other page before showing this one, then makes it the device's current page so
    // reads and writes address it.
    for (TformIncl* other : pages_)
        if (other != &page)
            other->Form().setVisible(other->Form().name(), false);
    page.Form().setVisible(page.Form().name(), true);
    device_.currentPage = &page;
    ShowPageCommandsFor(*mainForm_, page.PageId());
}

void Session::SelectPage(int pageId)
{
    // A page with a node is selected through the tree, so OnTreeChanged does the showing; pages
    // without a node go straight to ShowPageById.
    int index = FindPageNode(*mainForm_, pageId);
    if (index >= 0) {
        mainForm_->setIndex(kPageTree, index);
        OnTreeChanged();
        return;
    }
    if (Reachable(pageId))
        ShowPageById(pageId);
}

void Session::OpenPage(int pageId)
{
    // relay is 0 for the relay list and 1..5 for its relays, e.g. kRelayList + 3 gives 3; anything
    // else is an ordinary page.
    const int relay = pageId - page_id::kRelayList;
    if (relay < 0 || relay > 5) {
        SelectPage(pageId);
        return;
    }
    // The relay pages live under the tree's relay nodes, which Ctrl+Alt+R brings.
    if (FindPageNode(*mainForm_, page_id::kRelayList) < 0)
        ToggleRelayNodes();
    if (RelayPageReachable(pageId)) {
        SelectPage(pageId);
        return;
    }
    SelectPage(page_id::kRelayList);
    // Tick opens this page once the list's read shows the relay enrolled.
    pendingRelayPage_ = pageId;
    queue_.PostLog("Страница «Радиореле " + std::to_string(relay) +
                   "» откроется, когда список радиореле покажет это радиореле добавленным: "
                   "подключитесь и прочитайте список (Ctrl+R)");
}

bool Session::Reachable(int pageId) const
{
    // The signal map, the keypads and the smoke detector have no node: their identifier shows them.
    const bool nodeless =
        pageId == page_id::kSignalTable || pageId == page_id::kKeypads || pageId == page_id::kSmokeDetector;
    return (nodeless && Page(pageId)) || FindPageNode(*mainForm_, pageId) >= 0;
}

void Session::OnTreeChanged()
{
    ShowPageById(PageIdAt(*mainForm_, mainForm_->index(kPageTree)));
}

void Session::ShowPageById(int pageId)
{
    // Read and write are re-enabled on every page change while linked; a page that takes neither
    // turns them off again below.
    if (LinkExists() && !device_.AllPages()) {
        mainForm_->setEnabled("tbtnRead", true);
        mainForm_->setEnabled("tbtnWrite", true);
    }
    TformIncl* page = Page(pageId);
    if (!page)
        return;
    // A relay page whose relay is not enrolled is never shown; if no page is current yet, the tree
    // is left as it is.
    if (!RelayPageReachable(pageId)) {
        // The node may not be selected: the tree goes back to the page that stays shown.
        if (TformIncl* current = CurrentPage())
            mainForm_->setIndex(kPageTree, FindPageNode(*mainForm_, current->PageId()));
        return;
    }
    ShowPage(*page);
    if (!ReadAndWriteApply(pageId)) {
        mainForm_->setEnabled("tbtnRead", false);
        mainForm_->setEnabled("tbtnWrite", false);
    }
}

ConnectionChoice Session::ChoiceFromDialog() const
{
    ConnectionChoice choice;
    choice.portText = connectDialog_->text("ComPorts");
    choice.modem = connectDialog_->checked("rb2");
    choice.phone = connectDialog_->text("Phones");
    choice.masterKey = connectDialog_->text("meMasterKey");
    return choice;
}

void Session::BeginConnect(const ConnectionChoice& choice)
{
    StopLinkAndWait();
    LinkOptions options;
    options.portName = PortNameOf(choice.portText);
    // Only a modem connection uses the configured RTS power and a phone; a direct port always gets
    // power and an empty phone.
    options.rtsPower = choice.modem ? rtsPower_ : true;
    options.toneDial = true;
    options.phone = choice.modem ? choice.phone : std::string();
    // Status bar item 0 shows the port text and item 1 the phone, empty for a direct connection.
    mainForm_->update(kStatusBar, [&](Control& bar) {
        bar.items[0] = choice.portText;
        bar.items[1] = options.phone;
    });
    splash_->setText("Panel2", "");
    device_.SetMasterKeyText(choice.masterKey);
    device_.onlineLogConnected = false;
    link_ = std::make_unique<TModem>(options, &device_, &queue_, LinkWindows{mainForm_.get(), splash_.get()},
                                     clock_);
    link_->SetEventSink([this](const std::string& event) { device_.DecodeEvent(event); });
    // The device gets the link before Start, so the link's first steps already find it.
    device_.SetLink(link_.get());
    link_->Start();
}

void Session::SetCommandsForConnection(bool connected)
{
    for (const char* name : {"mnuDisconnect", "tbtnDisconnect", "tbtnRead", "tbtnWrite", "tbtnDefault",
                             "tbtnDefaultAll", "mnuRead", "mnuWrite", "mnuReadAll", "mnuWriteAll", "N1", "N2"})
        mainForm_->setEnabled(name, connected);
    // The page shown may be one that is neither read nor written, as the tree handler says.
    if (const TformIncl* page = CurrentPage(); connected && page && !ReadAndWriteApply(page->PageId()))
        for (const char* name : {"tbtnRead", "tbtnWrite"})
            mainForm_->setEnabled(name, false);
    // Read all and write all stay off while publishedType is 5, even when connected.
    const bool allPages = connected && device_.publishedType != 5;
    mainForm_->setEnabled("tbtnReadAll", allPages);
    mainForm_->setEnabled("tbtnWriteAll", allPages);
    mainForm_->setEnabled("mnuConnect", !connected);
    mainForm_->setEnabled("tbtnConnect", !connected);
    for (const PageControl& c : kLinkPageControls)
        if (FormModel* form = device_.Pages().Form(c.pageId); form && form->has(c.name))
            form->setEnabled(c.name, connected);
    // Enrolment buttons 1..16 on the keyfobs page and 1..32 on the radio sensors page follow the
    // link; absent ones are skipped.
    for (auto [pageId, count] : {std::pair{page_id::kKeyfobs, 16}, std::pair{page_id::kRadioSensors, 32}})
        if (FormModel* form = device_.Pages().Form(pageId))
            for (int i = 1; i <= count; ++i)
                if (form->has("btnAdd" + std::to_string(i)))
                    form->setEnabled("btnAdd" + std::to_string(i), connected);
}

void Session::ConnectionEstablished()
{
    SetCommandsForConnection(true);
    if (FormModel* radio = device_.Pages().Form(page_id::kRadioSensors); radio && radio->has("TabSheet1"))
        radio->setVisible("TabSheet1", true);
    mainForm_->setEnabled("tbtnDisconnect", LinkExists());
    mainForm_->setEnabled("tbtnConnect", !LinkExists());
}

void Session::ConnectionCancelled()
{
    StopLinkAndWait();
    mainForm_->setEnabled("tbtnDisconnect", LinkExists());
    mainForm_->setEnabled("tbtnConnect", !LinkExists());
}

void Session::Disconnect()
{
    // StopLinkAndWait ticks while it waits, which can dispatch this command again.
    if (waitingForLink_)
        return;  // already disconnecting: the link's own click arrived meanwhile
    if (FormModel* table = device_.Pages().Form(page_id::kSignalTable); table && table->has("Button1")) {
        table->setEnabled("Button1", false);
        table->setText("Button1", "Включить  автоматическое обновление");
    }
    // The history position is reset, so the next connection starts history afresh.
    device_.historyPosition = -1;
    StopLinkAndWait();
    SetCommandsForConnection(false);
    if (FormModel* history = device_.Pages().Form(page_id::kHistory))
        for (const char* name : {"btnBackward", "Button2"})
            if (history->has(name))
                history->setEnabled(name, false);
    mainForm_->setEnabled("tbtnDisconnect", LinkExists());
    mainForm_->setEnabled("tbtnConnect", !LinkExists());
}

void Session::StopLinkAndWait()
{
    // The flag stops a nested call from the ticks below from terminating and waiting a second
    // time.
    if (!link_ || waitingForLink_)
        return;
    waitingForLink_ = true;
    link_->Terminate();
    // The link may wait for room in the queue or for a step on this thread: keep serving both.
    while (!link_->Finished()) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    link_->WaitFor();
    // The device drops its pointer before the link is destroyed.
    device_.SetLink(nullptr);
    link_.reset();
    // This final tick drains what the link queued last; with link_ gone, ReportPageJobEnd can
    // report the job as ended.
    Tick();
    sensorPage_->LinkEnded();
    waitingForLink_ = false;
}

void Session::SetJob(std::uint8_t code)
{
    // Without a link the job code is dropped.
    if (link_)
        link_->SetJob(code);
}

void Session::BeginPageJob(std::uint8_t code, bool write, std::vector<int> pages)
{
    // pagesLastWritten_ holds the pages whose values came from the last write: a write adds its
    // pages, a read of all (empty list) clears the set, and a read of some pages removes only
    // those.
    if (write)
        pagesLastWritten_.insert(pages.begin(), pages.end());
    else if (pages.empty())
        pagesLastWritten_.clear();  // read all
    else
        for (int id : pages)
            pagesLastWritten_.erase(id);
    runningPageJob_ = PageJobEnd{write, std::move(pages)};
    SetJob(code);
}

// Judged on the interface thread only after the drain: what the job queued last is on the pages.
void Session::ReportPageJobEnd()
{
    // Job code 0 is the idle keep-alive, so a link back at 0 or finished counts as not running.
    const bool running = link_ && !link_->Finished() && link_->Job() != 0;
    // Reported only after the job has stopped and the queue is empty; the exchange makes each
    // job's end reported once.
    if (!runningPageJob_ || running || !queue_.Empty())
        return;
    const PageJobEnd ended = *std::exchange(runningPageJob_, std::nullopt);
    if (pageJobEnd_)
        pageJobEnd_(ended);
}

void Session::ReadPageCommand()
{
    if (!link_ || JobRunning())
        return;
    // The signal table's steps are reset before every single-page read.
    if (auto* map = dynamic_cast<TForm3*>(Page(page_id::kSignalTable)))
        map->ResetSteps();
    if (TformIncl* page = CurrentPage()) {
        if (page->EmptiedBeforeRead())
            nvx::ClearForRead(page->Form());
        page->PrepareRead();
    }
    const TformIncl* page = CurrentPage();
    if (page)
        // A page's read takes along the pages its write does.
        for (int along : PagesAPageWriteSends(page->PageId()))
            pagesLastWritten_.erase(along);
    // Job code 3; with no current page, the empty list also clears every write record, as a read
    // of all does.
    BeginPageJob(3, false, page ? std::vector<int>{page->PageId()} : std::vector<int>{});
}

void Session::WritePageCommand()
{
    if (!link_ || JobRunning())
        return;
    if (TformIncl* page = CurrentPage())
        page->ClearMarks();
    const TformIncl* page = CurrentPage();
    // Job code 4; the recorded pages are all those the write sends, e.g. the partitions page with
    // the radio sensors, wired loops and codes.
    BeginPageJob(4, true, page ? PagesAPageWriteSends(page->PageId()) : std::vector<int>{});
}

void Session::ReadAllCommand()
{
    if (!link_ || JobRunning())
        return;
    PrepareAllPagesRead([](int) { return true; }, true);
    // Job code 5 with an empty list: every page is prepared, and the general page is emptied
    // beforehand.
    BeginPageJob(5, false, {});
}

void Session::PrepareAllPagesRead(const std::function<bool(int pageId)>& included, bool emptyGeneralPage)
{
    // The codes page clears its boxes only once its read has succeeded: emptied beforehand, a failed
    // read would leave codes serving no partition, and the next write would switch them off.
    if (TformIncl* page = Page(page_id::kGeneral); page && emptyGeneralPage && included(page_id::kGeneral))
        nvx::ClearForRead(page->Form());
    // These pages get their own read preparation; the pages in the loop below are cleared by the
    // page itself instead.
    for (int id : {page_id::kCodes, page_id::kHistory, page_id::kSms, page_id::kChannels, page_id::kSystemEvents,
                   page_id::kEngineerNumbers})
        if (TformIncl* page = Page(id); page && included(id))
            page->PrepareRead();
    for (int id : {page_id::kRadioSettings, page_id::kKeyfobs, page_id::kRadioSensors, page_id::kPartitions,
                   page_id::kWiredLoops})
        if (TformIncl* page = Page(id); page && included(id))
            page->ClearForRead();
}

// Unlike the other commands this one does not check JobRunning; it returns only when there is no
// link or no page is given.
void Session::ReadPagesCommand(const std::vector<int>& pageIds)
{
    if (!link_ || pageIds.empty())
        return;
    const auto& readAll = ReadAllOrder();
    for (int id : pageIds)
        if (TformIncl* page = Page(id)) {
            // Marks left by an earlier operation must not pass for this read's failures.
            page->ClearMarks();
            // Pages outside the read-all order are prepared as a single-page read would prepare
            // them; those in it are prepared by PrepareAllPagesRead below, filtered to pageIds.
            if (std::find(readAll.begin(), readAll.end(), id) == readAll.end()) {
                if (page->EmptiedBeforeRead())
                    nvx::ClearForRead(page->Form());
                page->PrepareRead();
            }
        }
    // The general page keeps its fields: the radio system characteristics fill some of them, and
    // emptied without that page's read they would pass for values the panel lost.
    PrepareAllPagesRead(
        [&](int id) { return std::find(pageIds.begin(), pageIds.end(), id) != pageIds.end(); }, false);
    // The read-all job code runs here, narrowed by this selection, which is made before the job
    // code is set.
    device_.SelectPagesForNextRun(pageIds);
    BeginPageJob(5, false, pageIds);
}

void Session::WriteAllCommand()
{
    if (!link_ || JobRunning())
        return;
    // Only the general and codes pages have their marks cleared before a write of all.
    for (int id : {page_id::kGeneral, page_id::kCodes})
        if (TformIncl* page = Page(id))
            page->ClearMarks();
    // Job code 7 covers WriteAllOrder, which is recorded as written.
    BeginPageJob(7, true, WriteAllOrder());
}

void Session::WritePagesCommand(const std::vector<int>& pageIds)
{
    if (!link_ || pageIds.empty())
        return;
    for (int id : pageIds)
        if (TformIncl* page = Page(id))
            page->ClearMarks();
    device_.SelectPagesForNextRun(pageIds);
    // The same job code as write all, narrowed by the selection made just before.
    BeginPageJob(7, true, pageIds);
}

void Session::StopCommand()
{
    // Only sets the device's abort flag; the link is left running.
    device_.abortState = true;
}

void Session::StopSensorJob()
{
    device_.abortState = true;
    // Besides the abort flag, pending waits of the link are cancelled.
    if (link_)
        link_->CancelWaits();
}

void Session::DefaultsCommand()
{
    TformIncl* page = CurrentPage();
    // A page without defaults is left unchanged.
    if (page && page->HasDefaults())
        page->SetDefaults();
}

void Session::DefaultsAllCommand()
{
    // Pages in kDefaultsOrder that are missing or have no defaults are skipped.
    for (int id : kDefaultsOrder)
        if (TformIncl* page = Page(id); page && page->HasDefaults())
            page->SetDefaults();
}

bool Session::RelayPageReachable(int pageId) const
{
    // Only relays 1..5 can be unreachable; e.g. kRelayList + 2 needs relay 2 enrolled in the relay
    // list, and a missing list makes it unreachable.
    const int relay = pageId - page_id::kRelayList;
    if (relay < 1 || relay > 5)
        return true;
    const auto* list = dynamic_cast<const TFormRadioReleAll*>(Page(page_id::kRelayList));
    return list && list->Enrolled(relay);
}

void Session::ToggleRelayNodes()
{
    int relays = FindPageNode(*mainForm_, page_id::kRelayList);
    if (relays >= 0) {
        // A second toggle deletes the node at the relay list's position.
        DeletePageNode(*mainForm_, relays);
        return;
    }
    int codes = FindPageNode(*mainForm_, page_id::kCodes);
    if (codes < 0)
        codes = PageNodeCount(*mainForm_);
    // Inserting 5 down to 1 and then the list at the same index leaves the list first, followed by
    // relays 1..5, just before the codes node, or at the end when there is none.
    for (int n = 5; n >= 1; --n)
        InsertPageNode(*mainForm_, codes, {"Радиореле " + std::to_string(n), page_id::kRelayList + n, 1});
    InsertPageNode(*mainForm_, codes, {"Радиореле", page_id::kRelayList, 0});
}

void Session::ToggleFilterMode()
{
    device_.filterMode = !device_.filterMode;
    queue_.PostLog(std::string("Режим фильтрации ") + (device_.filterMode ? "включен" : "отключен"));
}

void Session::LoadConnectionSettings(const IniFile& ini)
{
    FormModel& dialog = *connectDialog_;
    // Without a saved choice the first option is set and the modem option cleared.
    dialog.setChecked("rb1", ini.ReadBool("Connect", "rb1", true));
    dialog.setChecked("rb2", ini.ReadBool("Connect", "rb2", false));
    const std::string port = ini.ReadString("Connect", "ComPort", "");
    // An empty saved port or phone keeps the dialog's own text.
    if (!port.empty())
        dialog.setText("ComPorts", port);
    std::vector<std::string> phones = ReadPhoneList(ini);
    dialog.update("Phones", [&](Control& c) {
        // Saved phones are appended to the items already in the list; the phone box is enabled
        // only for the modem option.
        c.items.insert(c.items.end(), phones.begin(), phones.end());
        c.enabled = dialog.checked("rb2");
    });
    const std::string phone = ini.ReadString("Connect", "Phone", "");
    if (!phone.empty())
        dialog.setText("Phones", phone);
    dialog.setText("meMasterKey", ini.ReadString("Connect", "MasterKey", kFactoryMasterKey));
    // Pages load in kLoadOrder; a missing page or section is skipped by the loop or left to the
    // page.
    for (int id : kLoadOrder)
        if (TformIncl* page = Page(id))
            page->LoadState(ini);
}

void Session::SaveConnectionSettings(IniFile& ini)
{
    const FormModel& dialog = *connectDialog_;
    ini.WriteBool("Connect", "rb1", dialog.checked("rb1"));
    ini.WriteBool("Connect", "rb2", dialog.checked("rb2"));
    ini.WriteString("Connect", "ComPort", dialog.text("ComPorts"));
    WritePhoneList(ini, dialog.get("Phones").items);
    ini.WriteString("Connect", "Phone", dialog.text("Phones"));
    ini.WriteString("Connect", "MasterKey", dialog.text("meMasterKey"));
    // The debug switches are always saved off, whatever they were.
    ini.WriteBool("Debug", "Memo", false);
    ini.WriteBool("Debug", "Log", false);
    for (int id : kSaveOrder)
        if (TformIncl* page = Page(id))
            page->SaveState(ini);
}

void Session::SwitchToSensorPage()
{
    // Published first, so the device type checked below is the one just reported.
    device_.Publish();
    if (device_.deviceType != TFormNVX::kSensorType) {
        // The sensor page stays where it is in this build: it says what is connected instead.
        sensorPage_->ShowOtherDevice(device_.deviceType, device_.firmwareVersion);
        return;
    }
    sensorPage_->SensorConnected();
    // For a sensor the smoke detector node goes away and the motion sensor node is put before the
    // last node if missing.
    if (int fire = FindPageNode(*mainForm_, page_id::kSmokeDetector); fire >= 0)
        DeletePageNode(*mainForm_, fire);
    if (FindPageNode(*mainForm_, page_id::kMotionSensor) < 0)
        InsertPageNode(*mainForm_, PageNodeCount(*mainForm_) - 1,
                       {"Датчик движения", page_id::kMotionSensor, 0});
    sensorPage_->ReadFromDevice(device_);
    // The page change goes through the queue as "*" followed by the page identifier, so it lands
    // on the tree at the next drain, after the sensor read above.
    queue_.PostText({mainForm_.get(), kPageTree}, "*" + std::to_string(page_id::kMotionSensor));
    mainForm_->update(kPageTree, [](Control& tree) {
        tree.enabled = false;
        tree.visible = false;
    });
    mainForm_->setVisible("tbtnReadAll", false);
    mainForm_->setVisible("tbtnWriteAll", false);
}

}  // namespace nvx
