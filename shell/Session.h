// The program's shell without widgets: it owns the update queue, the device object, the pages
// and the current link, and runs the main window's commands (connect, disconnect, read, write,
// read all, write all, defaults, stop), page navigation, the motion-sensor switch and the
// connection settings. The window and the command-line companion both drive it.
// Everything runs on the interface thread (the thread that created it).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "link/xModem.h"
#include "radio/f_MessageDlg.h"
#include "pages/f_NVX.h"
#include "pages/fIn.h"

namespace nvx {

struct ConnectionChoice {
    std::string portText;  // the port is its first blank-free run: "ttyUSB0 (adapter)" or a path
    bool modem = false;
    std::string phone;
    std::string masterKey;
};

// A read or write command's job that has ended, what it queued applied to the pages.
struct PageJobEnd {
    bool write = false;
    // The pages a write sent (a page's write takes its companions along), or a read was given; empty
    // for read all.
    std::vector<int> pages;
};

// The port a port text names.
std::string PortNameOf(const std::string& portText);

class Session {
public:
    explicit Session(Clock& clock = SystemClock());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TOutArray& Queue() { return queue_; }
    TDevVeltra& Device() { return device_; }
    FormModel& MainForm() { return *mainForm_; }
    FormModel& Splash() { return *splash_; }
    FormModel& ConnectDialog() { return *connectDialog_; }
    // The enrolment dialog the radio sensors and keyfobs pages show during a search.
    TformMessageDlg& MessageDialog() { return *messageDialog_; }
    TFormNVX& SensorPage() { return *sensorPage_; }
    const std::vector<TformIncl*>& Pages() const { return pages_; }
    TformIncl* Page(int pageId) const;
    TformIncl* CurrentPage() const;
    TModem* Link() const { return link_.get(); }
    bool LinkExists() const { return link_ != nullptr; }
    // A page operation or another job of a page runs on the link (the commands wait for its end).
    bool JobRunning() const;
    // Whether the last read or write command that took the page in was a write: its failed marks
    // then say "not written" of values the user gave, not "not read".
    bool LastTouchedByWrite(int pageId) const { return pagesLastWritten_.count(pageId) != 0; }

    // Where log lines and message boxes go; the window shows them, the companion prints them.
    void SetLogSink(std::function<void(const std::string&)> sink) { targets_.appendLog = std::move(sink); }
    void SetMessageSink(std::function<void(const std::string& text, const std::string& title)> sink)
    {
        targets_.showMessage = std::move(sink);
    }
    // Told once per read or write command when its job has ended (stopped, cut off or done).
    void SetPageJobEndSink(std::function<void(const PageJobEnd&)> sink) { pageJobEnd_ = std::move(sink); }
    void SetRtsPower(bool on) { rtsPower_ = on; }
    bool RtsPower() const { return rtsPower_; }

    // Applies what the link queued and runs the steps it waits for (the 100 ms drain).
    void Tick();

    // The start-up tree: every page node, the motion-sensor node selected, the tree hidden.
    void BuildTree();
    void ShowPage(TformIncl& page);
    void SelectPage(int pageId);
    // Opens the page the program was started on. A relay page waits on the relay list until the
    // list shows its relay added (a read of the list tells).
    void OpenPage(int pageId);
    // Whether SelectPage can show the page: a node of the tree, or one of the pages without one.
    bool Reachable(int pageId) const;

    // Connect command, steps after the dialog: the link is created and started. The progress
    // window then waits for "Button1" of the splash model (connected) or is cancelled.
    void BeginConnect(const ConnectionChoice& choice);
    ConnectionChoice ChoiceFromDialog() const;
    void ConnectionEstablished();
    void ConnectionCancelled();
    void Disconnect();

    void ReadPageCommand();
    void WritePageCommand();
    void ReadAllCommand();
    void WriteAllCommand();
    // Read all and write all over the pages given, in their order (none: nothing runs); each page
    // alone, without the pages a single page's read or write takes along.
    void ReadPagesCommand(const std::vector<int>& pageIds);
    void WritePagesCommand(const std::vector<int>& pageIds);
    void StopCommand();
    // The sensor page's stop (its button and Escape): ends the running read or write at once.
    void StopSensorJob();
    void DefaultsCommand();
    void DefaultsAllCommand();
    void ToggleRelayNodes();
    void ToggleFilterMode();

    void LoadConnectionSettings(const IniFile& ini);
    void SaveConnectionSettings(IniFile& ini);

    // Interface thread, while the link thread waits: publish the device and, for a motion
    // sensor, read its state and show its page alone.
    void SwitchToSensorPage();

private:
    void AddPage(std::unique_ptr<TformIncl> page);
    void OnTreeChanged();
    // A relay page opens only while the relay list shows its relay enrolled.
    bool RelayPageReachable(int pageId) const;
    void ShowPageById(int pageId);
    void StopLinkAndWait();
    void PrepareAllPagesRead(const std::function<bool(int pageId)>& included, bool emptyGeneralPage);
    void SetCommandsForConnection(bool connected);
    void SetJob(std::uint8_t code);
    void BeginPageJob(std::uint8_t code, bool write, std::vector<int> pages);
    void ReportPageJobEnd();

    Clock& clock_;
    TOutArray queue_;
    TDevVeltra device_;
    std::unique_ptr<FormModel> mainForm_;
    std::unique_ptr<FormModel> splash_;
    std::unique_ptr<FormModel> connectDialog_;
    std::unique_ptr<TformMessageDlg> messageDialog_;  // created before the pages that use it
    std::vector<std::unique_ptr<TformIncl>> ownedPages_;
    std::vector<TformIncl*> pages_;
    TFormNVX* sensorPage_ = nullptr;
    std::unique_ptr<TModem> link_;
    DrainTargets targets_;
    std::function<void(const PageJobEnd&)> pageJobEnd_;
    std::optional<PageJobEnd> runningPageJob_;
    std::set<int> pagesLastWritten_;
    bool rtsPower_ = true;
    bool waitingForLink_ = false;
    int mainFormSubscription_ = 0;
    int pendingRelayPage_ = 0;  // a relay page to open once its relay shows added; 0: none
};

}  // namespace nvx
