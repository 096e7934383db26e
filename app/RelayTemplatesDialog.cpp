/*
 * Lists the store's template names, sorted, with rename, delete and exit buttons. Rename, from the
 * button or a double click, asks for a new name prefilled with the old one and passes it to
 * RenameSelected; delete asks for a warning confirmation and then calls DeleteSelected. Both act
 * on the current item through the store. On success they update that list item in place rather
 * than refilling the list; on failure they show an error box and leave the list unchanged. The
 * store is held by reference and must outlive the dialog.
 */
#include "app/RelayTemplatesDialog.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/PageWidgets.h"
#include "app/QtText.h"

namespace nvx {

RelayTemplatesDialog::RelayTemplatesDialog(const RelayTemplateStore& store, QWidget* parent)
    : QDialog(parent), store_(store)
{
    setObjectName("fRelayTempl");
    setWindowTitle(QStringLiteral("Шаблоны настроек радиореле"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Доступные шаблоны"), this));
    list_ = new QListWidget(this);
    list_->setObjectName("FileList");
    // Sorting keeps new items in order as they are added; fill and RenameSelected also sort
    // explicitly after changing texts.
    list_->setSortingEnabled(true);
    column->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* rename = new QPushButton(QStringLiteral("Переименовать"), this);
    rename->setObjectName("RenameButton");
    auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName("Button2");
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName("ExitButton");
    buttons->addWidget(rename);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    column->addLayout(buttons);

    connect(rename, &QPushButton::clicked, this, &RelayTemplatesDialog::askRename);
    connect(list_, &QListWidget::itemDoubleClicked, this, &RelayTemplatesDialog::askRename);
    connect(remove, &QPushButton::clicked, this, &RelayTemplatesDialog::askDelete);
    // Exit simply accepts; renames and deletions have already been applied to the store.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    fill();
}

void RelayTemplatesDialog::fill()
{
    // Cleared first, so calling fill again does not duplicate names.
    list_->clear();
    for (const std::string& name : store_.List())
        list_->addItem(Q(name));
    list_->sortItems();
}

QString RelayTemplatesDialog::selected() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

bool RelayTemplatesDialog::RenameSelected(const QString& name)
{
    const QString old = selected();
    // With no current item nothing is tried and no message is shown; the caller just gets false.
    if (old.isEmpty())
        return false;
    std::string error;
    if (!store_.Rename(old.toStdString(), name.toStdString(), error)) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), Q(error));
        return false;
    }
    // The item is renamed only after the store succeeded, then re-sorted because the new name may
    // belong elsewhere in the order.
    list_->currentItem()->setText(name);
    list_->sortItems();
    return true;
}

bool RelayTemplatesDialog::DeleteSelected()
{
    const QString name = selected();
    if (name.isEmpty())
        return false;
    if (!store_.Remove(name.toStdString())) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QStringLiteral("Не могу удалить шаблон \"%1\"").arg(name));
        return false;
    }
    // takeItem detaches the item from the list, and delete frees it.
    delete list_->takeItem(list_->currentRow());
    return true;
}

void RelayTemplatesDialog::askRename()
{
    const QString old = selected();
    if (old.isEmpty())
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Переименовать..."),
                              QStringLiteral("Укажите новое имя шаблона"), QLineEdit::Normal, old, &ok);
    // Cancel leaves everything unchanged; any accepted text, even unchanged, goes to the store.
    if (ok)
        RenameSelected(name);
}

void RelayTemplatesDialog::askDelete()
{
    const QString name = selected();
    // The && short-circuits, so no confirmation is asked when nothing is selected.
    if (!name.isEmpty() &&
        ConfirmWarning(
            this, QStringLiteral("Вы действительно хотите удалить шаблон \"%1\"?").arg(name).toStdString()))
        DeleteSelected();
}

} // namespace nvx
