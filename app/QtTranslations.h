// Qt's own texts in Russian: the standard buttons, file dialogs and context menus come from the
// distribution's translations of Qt. Interface thread, once at start-up.
#pragma once

#include <QCoreApplication>

namespace nvx {

// Installs Qt's Russian translations into `app`. False when the translations are not installed; the
// program then runs with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);

} // namespace nvx
