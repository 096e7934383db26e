/*
 * Turns the window program's command line into a start decision: help text on stdout with exit 0,
 * a refusal on stderr and in a modal box with exit 2, or the page to open. PrintHelpIfAsked looks
 * at the raw argv before any Qt object exists. DecideStart may show a message box, so a
 * QApplication must already exist when it is called.
 */
#include "app/StartOptions.h"

#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/QtText.h"
#include "shell/Session.h"
#include "shell/StartPage.h"

namespace nvx {

namespace {

constexpr int kRefusedExitCode = 2;

} // namespace

bool PrintHelpIfAsked(int argc, char** argv)
{
    // Starts at 1 to skip the program name; only an exact "--help" or "-h" counts, so "--help=x"
    // does not.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            const Session session;
            std::fputs(WindowUsageText(session).c_str(), stdout);
            return true;
        }
    }
    return false;
}

StartDecision DecideStart(const QStringList& arguments, const Session& session)
{
    std::vector<std::string> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    // Stays empty only when NVX_PAGE is unset, so a variable set to an empty string still reaches
    // the parser as a value.
    std::optional<std::string> pageVariable;
    if (qEnvironmentVariableIsSet("NVX_PAGE"))
        pageVariable = qEnvironmentVariable("NVX_PAGE").toStdString();

    const WindowStart start = ParseWindowStart(texts, pageVariable, session);
    switch (start.outcome) {
    case WindowStart::Outcome::Help:
        std::fputs(start.text.c_str(), stdout);
        return {0, std::nullopt};
    case WindowStart::Outcome::Refused: {
        std::fprintf(stderr, "nvx-config: %s", start.text.c_str());
        QMessageBox box(QMessageBox::Critical, TForm1::Caption(), Q(start.text), QMessageBox::Ok);
        box.setObjectName(QStringLiteral("RefusedPage"));
        box.exec();
        return {kRefusedExitCode, std::nullopt};
    }
    case WindowStart::Outcome::Run:
        break;
    }
    // Reached only for Run; the page may be absent, and then the caller opens its default page.
    return {std::nullopt, start.pageId};
}

} // namespace nvx
