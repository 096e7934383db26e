// The relay templates manager ("Шаблоны настроек радиореле"): the templates of the folder in a
// sorted list, renamed or deleted one at a time. Modal, opened from the main menu. Interface thread.
#pragma once

#include <QDialog>

#include "radio/RelayTemplates.h"

class QListWidget;

namespace nvx {

class RelayTemplatesDialog : public QDialog {
    Q_OBJECT
public:
    RelayTemplatesDialog(const RelayTemplateStore& store, QWidget* parent = nullptr);

    // Renames the selected template to `name`; false (with the message shown) when it failed.
    bool RenameSelected(const QString& name);
    // Deletes the selected template without asking; false (with the message shown) when it failed.
    bool DeleteSelected();

private:
    void fill();
    void askRename();
    void askDelete();
    QString selected() const;

    const RelayTemplateStore& store_;
    QListWidget* list_ = nullptr;
};

} // namespace nvx
