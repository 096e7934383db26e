// The window program: the shell session and its main window, until the window closes. The main
// thread is the interface thread. Command line: --page ID and --help (app/StartOptions.h).
#include <QApplication>
#include <QLocale>

#include "app/DemoSwitches.h"
#include "app/MainForm.h"
#include "app/StartOptions.h"
#include "app/QtTranslations.h"
#include "shell/Session.h"

int main(int argc, char** argv)
{
    if (nvx::PrintHelpIfAsked(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (!nvx::InstallQtTranslations(app))
        qWarning("Русские тексты Qt не найдены (пакет qt6-translations-l10n): кнопки и диалоги Qt будут на "
                 "английском");

    // The session outlives the window, whose widgets show the session's models.
    nvx::Session session;
    const nvx::StartDecision start = nvx::DecideStart(QApplication::arguments().mid(1), session);
    if (start.exitCode)
        return *start.exitCode;
    nvx::TForm1 window(session);
    nvx::ApplyDemoSwitches(window, session, start.pageId);
    window.show();
    return app.exec();
}
