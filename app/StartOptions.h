// The window program's command line at start: --help prints the usage, an identifier without a
// page is refused at once (stderr and a message box), otherwise the page to open. Interface
// thread, before the main window exists.
#pragma once

#include <QStringList>
#include <optional>

namespace nvx {

class Session;

struct StartDecision {
    std::optional<int> exitCode; // set: end the program with it now
    std::optional<int> pageId;   // the page to open; none: the motion-sensor page
};

// `arguments` without the program name; NVX_PAGE is read here.
StartDecision DecideStart(const QStringList& arguments, const Session& session);

// --help or -h among the arguments: prints the usage. Runs before the window toolkit starts, so the
// help needs no display.
bool PrintHelpIfAsked(int argc, char** argv);

} // namespace nvx
