/*
 * Builds and runs the main window over a Session, whose main FormModel drives the menus, tool bar,
 * page stack, log pane and status bar through a ModelBinder. Each command is registered by control
 * name in that model. A 100 ms timer drains the session's queue with Session::Tick. Model
 * notifications that arrive from another thread are re-posted to the window's thread before any
 * widget is touched. The constructor's steps depend on each other's order. The destructor clears
 * the actions, sinks, wake-up and subscriptions the window left in the session, because the
 * session outlives the window.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <string_view>

#include "app/AboutDlg.h"
#include "app/CommandIcons.h"
#include "app/CompareCommands.h"
#include "app/ConnectDlg.h"
#include "app/MessageDlgView.h"
#include "app/MessageText.h"
#include "app/ModelBinder.h"
#include "app/PageCommands.h"
#include "app/PageTreeView.h"
#include "app/PageViews.h"
#include "app/ProfileFileDialog.h"
#include "app/QtText.h"
#include "app/RelayTemplatesDialog.h"
#include "app/SplashDlg.h"
#include "app/UpdateInsDialog.h"
#include "app/UpdateInsertionDialog.h"
#include "core/Codec.h"
#include "core/OutArray.h"
#include "core/SettingsLocation.h"
#include "firmware/EmbeddedImages.h"
#include "device/PageDirectory.h"
#include "pages/f_ATests.h"
#include "pages/f_Razd.h"
#include "pages/f_common.h"
#include "radio/f_RadioReleAll.h"
#include "shell/ProfileSave.h"
#include "shell/Session.h"
#include "shell/WindowModels.h"

namespace nvx {

namespace {

// The update from a file shows its progress on the main window's progress bar.
class MainProgressView : public TransferView {
public:
    // Holds the main form by reference, so that form must outlive this view.
    explicit MainProgressView(FormModel& mainForm) : form_(mainForm) {}
    // Sets the bar to 0 of `total`, so a second transfer starts from an empty bar.
    void TransferStarted(int total) override
    {
        form_.update("ProgressBar1", [&](Control& c) {
            c.maximum = total;
            c.value = 0;
        });
    }
    void StatusText(const std::string&) override {}
    // Only the position reaches the bar; the two text arguments are dropped, as are the status
    // text and the commit notice.
    void Progress(int position, const std::string&, const std::string&) override
    {
        form_.update("ProgressBar1", [&](Control& c) { c.value = position; });
    }
    void CommitStarted() override {}

private:
    FormModel& form_;
};

}  // namespace

namespace {

// Names the settings folder that SettingsFolder builds under the application's directory.
constexpr const char* kProgramName = "nvx-config";
constexpr const char* kWindowsFile = "windows.ini";
// Compared with Update/UpdatePanelVersion in current.ini; only an equal value shows the
// update-from-file menu item and the progress bar.
constexpr const char* kFirmwareFromFileKey = "zobqex";
constexpr int kQueueIntervalMs = 100;
// Pixel widths of the status panels, left to right; their count sets how many panels
// showStatusPanels fills.
constexpr int kStatusPanelWidths[] = {55, 100, 140, 90, 140, 200};
// Starting log pane height in pixels, used until windows.ini restores pnlLog.Height.
constexpr int kDefaultLogHeight = 140;

// Gives a pane of a two-pane splitter its size and the other pane the rest.
void SetPaneSize(QSplitter& splitter, int pane, int size)
{
    QList<int> sizes = splitter.sizes();
    // A splitter with any other pane count is left as it is.
    if (sizes.size() != 2)
        return;
    // The total grows to `size` when size exceeds both panes. For example, sizes {300, 700} with
    // pane 0 and size 0 give {0, 1000}; size 1200 gives {1200, 0}.
    const int total = std::max(sizes[0] + sizes[1], size);
    // A negative size is clamped to 0, so the other pane takes the whole total.
    sizes[pane] = std::max(size, 0);
    sizes[1 - pane] = total - sizes[pane];
    splitter.setSizes(sizes);
}

}  // namespace

QString TForm1::Caption()
{
    return QStringLiteral("Настройка \"Датчик движения с защитой от животных\" v %1")
        .arg(QStringLiteral(NVX_VERSION));
}

// settings_ is built from settingsFolder_, which works only because settingsFolder_ is declared,
// and so initialised, before settings_.
TForm1::TForm1(Session& session, QWidget* parent)
    : QMainWindow(parent), session_(session), form_(session.MainForm()),
      settingsFolder_(SettingsFolder(QCoreApplication::applicationDirPath().toStdString(), kProgramName)),
      settings_(settingsFolder_ / kCurrentSettingsFile)
{
    setObjectName(Q(form_.name()));
    setWindowTitle(Caption());
    resize(1024, 700);  // until windows.ini says otherwise; every page is laid out for this size

    // Loaded first because RTS power, the program switches and the connection settings below all
    // read from it. A failed load can be logged only after the log pane exists.
    const IniFile::Result loaded = settings_.Load();
    session_.SetRtsPower(settings_.ReadBool("Connect", "RTS", true));

    // Created before buildCommands, which binds every menu and tool action through it.
    binder_ = new ModelBinder(form_, this);
    buildCommands();
    new CompareCommands(*this, session_, settings_, settingsFolder_);  // owned by the window
    buildCentralArea();
    buildStatusBar();

    // Installed after buildCentralArea, since appendLog writes into log_.
    session_.SetLogSink([this](const std::string& line) { appendLog(line); });
    session_.SetMessageSink(
        [this](const std::string& text, const std::string& title) { showMessage(text, title); });
    // The link waits for steps it hands to this thread (the sensor switch); run them at once
    // rather than at the next tick of the queue.
    session_.Device().Calls().SetWakeUp([this] {
        // Queued so RunPending runs on the window's thread at the next event-loop turn, whichever
        // thread calls the wake-up.
        QMetaObject::invokeMethod(
            this, [this] { session_.Device().Calls().RunPending(); }, Qt::QueuedConnection);
    });
    if (!loaded)
        appendLog(LogTimeStamp() + loaded.error);

    // Any other stored value leaves the item and the bar as the model set them.
    if (settings_.ReadString("Update", "UpdatePanelVersion", "") == kFirmwareFromFileKey) {
        form_.setVisible("mnuUpdate", true);
        form_.setVisible("ProgressBar1", true);
    }
    // Each cast yields null when the page is absent or of another type, and that page's switches
    // are then skipped.
    if (auto* general = dynamic_cast<TformCommon*>(session_.Page(page_id::kGeneral)))
        general->ApplyProgramSwitches(settings_);
    if (auto* partitions = dynamic_cast<TformRazd*>(session_.Page(page_id::kPartitions)))
        partitions->ApplyProgramSwitches(settings_);
    if (auto* systemEvents = dynamic_cast<TformATests*>(session_.Page(page_id::kSystemEvents)))
        systemEvents->ApplyProgramSwitches(settings_);
    session_.MessageDialog().ApplyProgramSwitches(settings_);
    if (auto* relays = dynamic_cast<TFormRadioReleAll*>(session_.Page(page_id::kRelayList)))
        relays->Templates().SetFolder(settingsFolder_ / kRelayTemplatesFolder);
    // Runs after the splitters and tool bar exist, because the KeptSize getters and setters reach
    // into them.
    WindowGeometry(settingsFolder_ / kWindowsFile, form_.name()).Load(*this, keptSizes());

    splash_ = new TdlgSplash(session_.Splash(), this);
    buildPageViews();
    connectDialog_ = new TdlgConnect(session_, this);
    about_ = new TFormAbout(this);
    new MessageDlgView(session_.MessageDialog(), this);  // shown and hidden by its model
    setUpWindowsOfTheUpdate();

    // The page views have subscribed by now, so visibility changes made while the tree is built
    // reach the page stack.
    session_.BuildTree();
    session_.LoadConnectionSettings(settings_);
    // Runs after the geometry load, so it overrides any tv1.Width from windows.ini.
    SetPaneSize(*upperSplitter_, 0, 0);  // the tree's pane is collapsed in this build

    // Started last, so the first Tick runs only once construction is complete.
    connect(&queueTimer_, &QTimer::timeout, this, &TForm1::drainQueue);
    queueTimer_.start(kQueueIntervalMs);
}

TForm1::~TForm1()
{
    // A running transfer ends before the link it borrowed is stopped; the dialog goes before its model.
    if (fileUpdate_) {
        // The transfer is told to stop, the device is flagged to abort and the link is stopped;
        // only then is the transfer object destroyed.
        fileUpdate_->Terminate();
        session_.Device().abortState = true;
        if (TModem* link = session_.Link())
            link->StopSelf();
        fileUpdate_.reset();
    }
    delete updateDialog_;
    updateWindow_.reset();
    // Saved while the splitters and tool bar still exist; a failed write is shown in a message
    // box.
    reportFailure(WindowGeometry(settingsFolder_ / kWindowsFile, form_.name()).Save(*this, keptSizes()));
    queueTimer_.stop();
    if (session_.LinkExists())
        session_.Disconnect();
    // Cleared because the wake-up lambda captures this window.
    session_.Device().Calls().SetWakeUp({});
    saveSettings();

    // The session outlives this window: nothing of the window may be reached through it any more.
    session_.SetLogSink({});
    session_.SetMessageSink({});
    // An empty action leaves each recorded name in the model without a call into this window.
    for (const std::string& name : commandNames_)
        form_.setAction(name, {});
    for (auto [form, id] : subscriptions_)
        form->unsubscribe(id);
}

void TForm1::setCommand(const std::string& controlName, std::function<void()> command)
{
    // Each name is recorded so the destructor can clear it; a name set twice is recorded twice,
    // and clearing it twice does no harm.
    form_.setAction(controlName, std::move(command));
    commandNames_.push_back(controlName);
}

void TForm1::buildCommands()
{
    // The menu's title comes from the model, and binding it lets the model's enabled and visible
    // flags drive the menu.
    auto addMenu = [this](const char* name) {
        QMenu* menu = menuBar()->addMenu(Q(form_.text(name)));
        binder_->bindAction(name, menu->menuAction());
        return menu;
    };
    auto addItem = [this](QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(Q(form_.text(name)));
        action->setShortcut(shortcut);
        binder_->bindAction(name, action);
    };
    QMenu* file = addMenu("mnuFile");
    AddProfileItems(*file, *binder_);
    addItem(file, "mnuUpdate");
    file->addSeparator();
    addItem(file, "mnuExit", QKeySequence(Qt::Key_F2));

    QMenu* connection = addMenu("mnuConnections");
    addItem(connection, "mnuConnect", QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(connection, "mnuDisconnect", QKeySequence(Qt::CTRL | Qt::Key_D));
    connection->addSeparator();
    AddPageItems(*connection, *binder_);

    addItem(addMenu("mnuProperties"), "N6");
    addItem(addMenu("N4"), "N5");
    addItem(addMenu("mnuHelp"), "mnuAbout", QKeySequence(Qt::Key_F1));

    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(24, 24));
    // Both tool buttons take their text and tooltip from the control's hint, and the icon is
    // picked by the control name.
    for (const char* name : {"tbtnConnect", "tbtnDisconnect"}) {
        const QString hint = Q(form_.get(name).hint);
        QAction* action = toolBar_->addAction(hint);
        action->setToolTip(hint);
        binder_->bindAction(name, action);
        action->setIcon(std::string_view(name) == "tbtnConnect" ? ConnectIcon() : DisconnectIcon());
    }
    AddPageToolButtons(*toolBar_, *binder_);

    // A connect asked for while the queue is drained (a queued click) must not open its modal
    // windows inside the drain, which would stop the drain until they close.
    auto connectSoon = [this] { QTimer::singleShot(0, this, [this] { connectCommand(); }); };
    setCommand("tbtnConnect", connectSoon);
    setCommand("mnuConnect", connectSoon);
    // Disconnect opens no modal window, so it runs at once rather than deferred.
    setCommand("mnuDisconnect", [this] { session_.Disconnect(); });
    // Page commands register through setCommand, so the destructor clears them too.
    SetPageCommands(
        session_, [this] { saveProfileCommand(); }, [this] { loadProfileCommand(); },
        [this](const std::string& name, std::function<void()> command) { setCommand(name, std::move(command)); });
    setCommand("mnuExit", [this] { close(); });
    setCommand("mnuAbout", [this] { about_->exec(); });
    // Does nothing when the relay-list page is absent or of another type.
    setCommand("N6", [this] {
        if (auto* relays = dynamic_cast<TFormRadioReleAll*>(session_.Page(page_id::kRelayList)))
            RelayTemplatesDialog(relays->Templates(), this).exec();
    });

    // The window sees these keys before its controls do.
    auto addKey = [this](QKeySequence keys, std::function<void()> command) {
        // Parented to the window, so it is deleted with it; the application context also fires it
        // while a dialog of the program has focus.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(command));
    };
    addKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), [this] { session_.ToggleRelayNodes(); });
    addKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), [this] { session_.ToggleFilterMode(); });
}

void TForm1::buildCentralArea()
{
    auto* tree = new PageTreeView(form_, kPageTree);
    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("PageArea"));
    noPage_ = new QWidget;
    // The empty pane is added first, so the stack shows it until some page's form turns visible.
    pages_->addWidget(noPage_);

    // The legend of the marks sits under the page it explains.
    auto* pagePane = new QWidget;
    auto* pageColumn = new QVBoxLayout(pagePane);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    pageColumn->addWidget(pages_, 1);
    pageColumn->addWidget(CreateMarksLegend(*binder_, pagePane));

    upperSplitter_ = new QSplitter(Qt::Horizontal);
    upperSplitter_->addWidget(tree);
    upperSplitter_->addWidget(pagePane);
    upperSplitter_->setStretchFactor(1, 1);

    auto* logPanel = new QWidget;
    logPanel->setObjectName(QStringLiteral("pnlLog"));
    log_ = new QPlainTextEdit(logPanel);
    log_->setObjectName(QStringLiteral("Memo1"));
    log_->setReadOnly(true);
    auto* clear = new QPushButton(logPanel);
    auto* save = new QPushButton(logPanel);
    binder_->bind("RzBitBtn1", clear);
    binder_->bind("RzBitBtn2", save);
    setCommand("RzBitBtn1", [this] { log_->clear(); });
    setCommand("RzBitBtn2", [this] { saveLogCommand(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(save);
    auto* logLayout = new QVBoxLayout(logPanel);
    logLayout->setContentsMargins(4, 0, 4, 4);
    logLayout->addWidget(log_, 1);
    logLayout->addLayout(buttons);

    // Extra height goes to the page; the log keeps the height the user gave it.
    logSplitter_ = new QSplitter(Qt::Vertical);
    logSplitter_->addWidget(upperSplitter_);
    logSplitter_->addWidget(logPanel);
    logSplitter_->setStretchFactor(0, 1);
    logSplitter_->setStretchFactor(1, 0);
    logSplitter_->setCollapsible(0, false);
    logSplitter_->setCollapsible(1, false);
    // height() is still the 700 set by resize, so this asks for 560 over 140; the splitter
    // rescales this to its real height, and windows.ini may replace the log's share.
    logSplitter_->setSizes({height() - kDefaultLogHeight, kDefaultLogHeight});
    setCentralWidget(logSplitter_);
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int width : kStatusPanelWidths) {
        auto* panel = new QLabel(bar);
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        statusPanels_.push_back(panel);
    }
    // The firmware progress lies over the last panel, one pixel inside the bar.
    auto* progress = new QProgressBar(bar);
    // The progress bar's left edge is the sum of the first five widths plus one pixel per panel
    // gap: 55+100+140+90+140 = 525, plus 5, gives 530.
    const int panelsBefore = static_cast<int>(std::size(kStatusPanelWidths)) - 1;
    const int left = panelsBefore + std::accumulate(std::begin(kStatusPanelWidths),
                                                    std::prev(std::end(kStatusPanelWidths)), 0);
    // The width is 140 - 4 = 136, and the height is one pixel less than the bar's hinted height.
    progress->setGeometry(left, 1, kStatusPanelWidths[4] - 4, bar->sizeHint().height() - 1);
    binder_->bind(kStatusBar, bar);
    binder_->bind("ProgressBar1", progress);

    // Only the status bar's name is handled; a notice from another thread is queued to this
    // window's thread.
    const int id = form_.subscribe([this](const std::string& name) {
        if (name != kStatusBar)
            return;
        if (QThread::currentThread() == thread())
            showStatusPanels();
        else
            QMetaObject::invokeMethod(this, [this] { showStatusPanels(); }, Qt::QueuedConnection);
    });
    subscriptions_.emplace_back(&form_, id);
    // Fills the panels once, since the model may already hold texts.
    showStatusPanels();
}

void TForm1::showStatusPanels()
{
    // Extra texts are ignored and panels past the last text are cleared. For example, two texts
    // fill panels 0 and 1 and blank the other four.
    const std::vector<std::string> texts = form_.get(kStatusBar).items;
    for (std::size_t i = 0; i < statusPanels_.size(); ++i)
        statusPanels_[i]->setText(i < texts.size() ? Q(texts[i]) : QString());
}

void TForm1::buildPageViews()
{
    for (TformIncl* page : session_.Pages()) {
        // A page without a view of its own shows an empty pane.
        QWidget* view = CreatePageView(*page, session_, pages_);
        if (view)
            pages_->addWidget(view);
        // A page without a view switches the stack to the shared empty pane.
        QWidget* shown = view ? view : noPage_;
        FormModel& form = page->Form();
        // The page on screen is the one whose form the shell made visible.
        auto follow = [this, &form, shown] {
            if (form.visible(form.name()))
                pages_->setCurrentWidget(shown);
        };
        // Captures the page's form by reference; the session keeps the page alive past the window,
        // and the destructor unsubscribes.
        const int id = form.subscribe([this, &form, follow](const std::string& name) {
            if (name != form.name())
                return;
            if (QThread::currentThread() == thread())
                follow();
            else
                QMetaObject::invokeMethod(this, follow, Qt::QueuedConnection);
        });
        subscriptions_.emplace_back(&form, id);
    }
}

// Each entry is a windows.ini key, a getter for saving and a setter for loading; the tool bar's
// entry has no setter, so it is only written.
std::vector<KeptSize> TForm1::keptSizes()
{
    // Qt lays tool bars out by itself; their width is kept for the file's other readers.
    return {
        {"ToolBar1.Width", [this] { return toolBar_->width(); }, {}},
        {"tv1.Width", [this] { return upperSplitter_->sizes().value(0); },
         [this](int width) { SetPaneSize(*upperSplitter_, 0, width); }},
        {"pnlLog.Height", [this] { return logSplitter_->sizes().value(1); },
         [this](int height) { SetPaneSize(*logSplitter_, 1, height); }},
    };
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent also runs on later shows, such as a restore after minimising; only the first one
    // connects.
    if (activated_)
        return;
    activated_ = true;
    // After the window is on screen, not inside show(): the dialog is modal.
    QTimer::singleShot(0, this, [this] { connectCommand(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Disconnects only while the model has the disconnect button enabled.
    if (form_.enabled("tbtnDisconnect"))
        session_.Disconnect();
    QMainWindow::closeEvent(event);
}

void TForm1::connectCommand()
{
    // exec runs a nested event loop in which a queued connect can call again; the flag turns that
    // call away.
    if (connecting_)
        return;
    connecting_ = true;
    // Clears the flag on every return, including a cancelled dialog.
    const auto done = qScopeGuard([this] { connecting_ = false; });
    // When skipped, the choice is whatever the connect dialog's model already holds.
    if (!connectDialogSkipped_ && connectDialog_->exec() != QDialog::Accepted)
        return;
    session_.BeginConnect(session_.ChoiceFromDialog());
    // An accepted splash means the link came up; any other result cancels the connection in the
    // session.
    if (splash_->exec() == QDialog::Accepted) {
        session_.ConnectionEstablished();
        updateWindow_->ConnectionRenewed();
        // Written now, not only at exit, so a crash later in the run keeps the choices.
        saveSettings();
    } else {
        session_.ConnectionCancelled();
    }
}

void TForm1::drainQueue()
{
    // Stopping the timer keeps a nested event loop inside Tick from re-entering the drain, and the
    // guard restarts it on every exit, including an exception.
    queueTimer_.stop();
    const auto restart = qScopeGuard([this] { queueTimer_.start(kQueueIntervalMs); });
    try {
        session_.Tick();
    } catch (const std::exception&) {
        // The drain drops a failing item by itself; whatever else fails, the next tick runs.
    }
}

void TForm1::appendLog(const std::string& line)
{
    // Answers end with their line break; the log starts the next line by itself.
    const std::size_t end = line.find_last_not_of("\r\n");
    // For example, "OK\r\n" keeps "OK", and a line made only of breaks becomes an empty log line.
    log_->appendPlainText(Q(line.substr(0, end == std::string::npos ? 0 : end + 1)));
}

void TForm1::setUpWindowsOfTheUpdate()
{
    UpdateWindowHooks hooks;
    // The hook speaks of enabling, so its flag is inverted into a lock.
    hooks.enableMainWindow = [this](bool enabled) { lockForUpdate(!enabled); };
    // A panel index outside the model's items is ignored.
    hooks.setStatusPanel = [this](int panel, const std::string& text) {
        form_.update(kStatusBar, [&](Control& c) {
            if (panel >= 0 && static_cast<std::size_t>(panel) < c.items.size())
                c.items[static_cast<std::size_t>(panel)] = text;
        });
    };
    hooks.stopLink = [this] { session_.Disconnect(); };
    // Deferred like the tool button, so the connect's modal dialogs never open inside the update
    // window's call.
    hooks.pressConnect = [this] { QTimer::singleShot(0, this, [this] { connectCommand(); }); };
    hooks.close = [] {};
    hooks.log = [this](const std::string& text) { appendLog(LogTimeStamp() + text); };
    hooks.message = [this](const std::string& text) { showMessage(text); };
    // The update window works on the session's device with the embedded images.
    updateWindow_ = std::make_unique<TformUpdateIns>(session_.Device(), LoadImages(EmbeddedImageText), hooks);
    updateDialog_ = new TformUpdateInsDialog(updateWindow_->Form(), this);
    setCommand("N5", [this] { firmwareUpdateCommand(); });

    // Writes into ProgressBar1 of the main form.
    fileProgress_ = std::make_unique<MainProgressView>(form_);
    setCommand("mnuUpdate", [this] { QTimer::singleShot(0, this, [this] { firmwareFromFileCommand(); }); });
    fileUpdateWatch_.setInterval(100);
    // Polls every 100 ms; once the transfer reports Finished, it is joined with WaitFor,
    // destroyed, and the window is unlocked.
    connect(&fileUpdateWatch_, &QTimer::timeout, this, [this] {
        if (!fileUpdate_ || !fileUpdate_->Finished())
            return;
        fileUpdateWatch_.stop();
        fileUpdate_->WaitFor();
        fileUpdate_.reset();
        lockForUpdate(false);
    });
}

void TForm1::lockForUpdate(bool locked)
{
    // Locks the central area, menu bar and tool bar; the status bar and its progress bar stay
    // live.
    for (QWidget* part : {centralWidget(), static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(toolBar_)})
        part->setEnabled(!locked);
}

// The file way runs beside the window, which stays responsive but offers no command meanwhile, so
// nothing else can reach the port and no second transfer can start.
void TForm1::firmwareFromFileCommand()
{
    // Only one transfer at a time.
    if (fileUpdate_)
        return;
    TformUpdateInsertionDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The bar is cleared even when nothing starts; with no link or no rows, the window stays
    // unlocked.
    form_.update("ProgressBar1", [](Control& c) { c.value = 0; });
    if (!session_.LinkExists() || dialog.Rows().empty())
        return;
    lockForUpdate(true);
    // The transfer borrows the device and the progress view, both of which outlive it.
    fileUpdate_ = std::make_unique<FileUpdate>(session_.Device(), *fileProgress_, dialog.Rows());
    fileUpdate_->Start();
    fileUpdateWatch_.start();
}

void TForm1::firmwareUpdateCommand()
{
    // The update is offered only after the warning is confirmed with Yes.
    if (QMessageBox::question(this, Caption(), Q(UpdateWarningText()), QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
        updateWindow_->Offer();
}

void TForm1::showMessage(const std::string& text, const std::string& title)
{
    // An empty title falls back to Caption(); rich text is set because MessageHtml returns HTML.
    QMessageBox box(QMessageBox::Information, title.empty() ? Caption() : Q(title), MessageHtml(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    // A remedy may be a command to type: it can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void TForm1::saveLogCommand()
{
    QFileDialog dialog(this, QStringLiteral("Сохранить"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Текстовые файлы (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    std::string bytes;
    // An empty document still has one block, so without this test an empty log would be saved as a
    // lone "\r\n".
    if (!log_->document()->isEmpty())
        for (QTextBlock line = log_->document()->begin(); line.isValid(); line = line.next())
            bytes += ToCp1251(line.text().toStdString()) + "\r\n";
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any existing file as it was.
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved)
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("Не удалось сохранить журнал в файл «%1»: %2")
                                 .arg(path, file.errorString()));
}

void TForm1::saveProfileCommand()
{
    // The dialog opens in the settings folder.
    QFileDialog dialog(this, QStringLiteral("Сохранить"), Q(settingsFolder_.string()),
                       QStringLiteral("Файл настроек(*.ini)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    IniFile profile(dialog.selectedFiles().constFirst().toStdString());
    (void)profile.Load();  // its present content stays; an unreadable file is refused by Save
    // Returns the fields not yet read from the panel; the profile keeps their previous content.
    const std::vector<std::string> keptBack = SaveKeepingUnread(session_, profile);
    const IniFile::Result saved = profile.Save();
    reportFailure(saved);
    // The warning is given only after a successful save; reportFailure has already shown any
    // failure.
    if (saved && !keptBack.empty()) {
        QString fields;
        for (const std::string& line : keptBack)
            fields += QStringLiteral("\n") + Q(line);
        QMessageBox::warning(this, Caption(),
                             QStringLiteral("Не прочитанные из панели поля не сохранены, в файле осталось "
                                            "прежнее:") +
                                 fields);
    }
}

void TForm1::loadProfileCommand()
{
    // Nothing is loaded when OpenProfile yields no profile.
    if (const std::optional<IniFile> profile = OpenProfile(this, QStringLiteral("Загрузить"), settingsFolder_))
        session_.LoadConnectionSettings(*profile);
}

void TForm1::saveSettings()
{
    // RTS is written before the shell's fields, and all of it goes to disk in one Save.
    settings_.WriteBool("Connect", "RTS", session_.RtsPower());
    SaveKeepingUnread(session_, settings_);
    reportFailure(settings_.Save());
}

void TForm1::reportFailure(const IniFile::Result& result)
{
    // A successful result shows nothing.
    if (!result)
        QMessageBox::warning(this, Caption(), Q(result.error));
}

}  // namespace nvx
