/*
 * Applies the start-up switches from the environment and the chosen page to the main window and
 * session. If a screenshot is asked for, a timer polls every kPollMs for the wanted state:
 * SensorStateShown for the sensor page (page id 0), or PageReadShown for any other page, which
 * itself starts that page's read. Once the state shows, a single shot waits kSettleMs more, grabs
 * the window to a PNG file and ends the event loop with 0, or 1 if the file could not be written.
 * If the state never shows, polling stops at kGiveUpMs and the program ends with 2.
 */
#include "app/DemoSwitches.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/MainForm.h"
#include "device/PageDirectory.h"
#include "shell/Session.h"

namespace nvx {

namespace {

constexpr int kPollMs = 100;
constexpr int kSettleMs = 500;  // lets the page lay out and paint the new state
// The error message divides this by 1000, so it reports the limit in whole seconds.
constexpr qint64 kGiveUpMs = 30000;

// Connected, the progress window gone and the sensor page done with what the connection showed it:
// a state read, a failed read or another device.
bool SensorStateShown(Session& session, const std::string& unconnectedNote)
{
    // The page counts as done once its state is no longer Unknown, or its text box no longer holds
    // the note captured before connecting. Either change means the connection has altered what the
    // page shows.
    const TFormNVX& page = session.SensorPage();
    return session.LinkExists() && session.MainForm().enabled("mnuDisconnect") &&
           !QApplication::activeModalWidget() && !page.Busy() &&
           (page.State() != SensorState::Unknown || page.Form().get("RzRichEdit1").text != unconnectedNote);
}

// Connected, the progress window gone and the shown page's read finished.
bool PageReadShown(Session& session, bool& readStarted)
{
    if (!session.LinkExists() || !session.MainForm().enabled("mnuDisconnect") || QApplication::activeModalWidget())
        return false;
    // The first poll that finds the link up and no modal window only starts the read and reports
    // "not shown". The read's end is therefore judged on later polls.
    if (!readStarted) {
        session.ReadPageCommand();
        readStarted = true;
        return false;
    }
    // A zero Job() on the link is taken as the page read being finished.
    return session.Link()->Job() == 0;
}

void ScreenshotWhenShown(TForm1& window, Session& session, const QString& path, int pageId)
{
    // The timer is parented to the window, so it lives as long as the window; it is stopped here,
    // never deleted.
    auto* poll = new QTimer(&window);
    QElapsedTimer waited;
    waited.start();
    // The lambda below copies its captures, so the flag is shared through a pointer. That way the
    // value PageReadShown sets survives from one timer call to the next.
    auto readStarted = std::make_shared<bool>(false);
    // Taken once, before any connection, so that SensorStateShown can tell when the connection
    // changed the page's text.
    const std::string unconnectedNote = session.SensorPage().Form().get("RzRichEdit1").text;
    QObject::connect(poll, &QTimer::timeout, &window, [&window, &session, path, poll, waited, pageId, readStarted,
                                                       unconnectedNote] {
        const bool shown =
            pageId == 0 ? SensorStateShown(session, unconnectedNote) : PageReadShown(session, *readStarted);
        if (!shown) {
            // Until the limit is reached, a poll that finds nothing simply waits for the next
            // tick.
            if (waited.elapsed() < kGiveUpMs)
                return;
            std::fprintf(stderr, "nvx-config: the page did not show within %lld s\n",
                         static_cast<long long>(kGiveUpMs / 1000));
            QCoreApplication::exit(2);
            return;
        }
        // Polling stops before the settle delay, so the grab and the exit are scheduled only once.
        poll->stop();
        QTimer::singleShot(kSettleMs, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            if (!saved)
                std::fprintf(stderr, "nvx-config: cannot write %s\n", qPrintable(path));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
    poll->start(kPollMs);
}

}  // namespace

void ApplyDemoSwitches(TForm1& window, Session& session, std::optional<int> pageId)
{
    // Only the exact value "1" turns this on; any other value leaves the connect dialog in place.
    if (qEnvironmentVariable("NVX_AUTOCONNECT") == QLatin1String("1"))
        window.setConnectDialogSkipped(true);
    if (pageId)
        session.OpenPage(*pageId);
    // An empty or unset variable means no screenshot. A page id of 0, or the motion sensor page,
    // selects the sensor-state check used when no page is given.
    if (const QString path = qEnvironmentVariable("NVX_SCREENSHOT"); !path.isEmpty())
        ScreenshotWhenShown(window, session, path,
                            pageId && *pageId != page_id::kMotionSensor ? *pageId : 0);
}

}  // namespace nvx
