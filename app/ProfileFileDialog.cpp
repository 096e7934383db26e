/*
 * Shows a modal open dialog for one existing file, starting in `folder`, loads the choice into an
 * IniFile, and returns nothing on cancel or on a load error, which it reports in a warning box.
 */
#include "app/ProfileFileDialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/QtText.h"

namespace nvx {

std::optional<IniFile> OpenProfile(QWidget* parent, const QString& title, const std::filesystem::path& folder)
{
    QFileDialog dialog(parent, title, Q(folder.string()), QStringLiteral("Файл настроек (*.ini);;Все файлы (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    IniFile profile(dialog.selectedFiles().constFirst().toStdString());
    if (IniFile::Result loaded = profile.Load(); !loaded) {
        // `parent` is dereferenced here, so it must not be null when loading can fail; the box
        // takes the parent window's title.
        QMessageBox::warning(parent, parent->window()->windowTitle(), Q(loaded.error));
        return std::nullopt;
    }
    return profile;
}

}  // namespace nvx
