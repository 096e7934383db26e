/*
 * Lets the user pick a HEX firmware file, parses it whole and shows its rows in a read-only grid
 * before the dialog may end with OK. Browsing, and OK on a typed path, both go through load. Load
 * clears the previous rows first and keeps the parsed rows and their path only when the file is
 * accepted. OK refuses to close while a typed path fails to load.
 */
#include "app/UpdateInsertionDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/QtText.h"

namespace nvx {

TformUpdateInsertionDialog::TformUpdateInsertionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formUpdateInsertion"));
    setWindowTitle(QStringLiteral("Обновление версии прошивки"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Выберите файл с прошивкой"), this));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Путь к файлу:"), this));
    etPath_ = new QLineEdit(this);
    etPath_->setObjectName(QStringLiteral("etPath"));
    pathRow->addWidget(etPath_, 1);
    auto* browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QStringLiteral("btnBrowse"));
    connect(browseButton, &QPushButton::clicked, this, &TformUpdateInsertionDialog::browse);
    pathRow->addWidget(browseButton);
    layout->addLayout(pathRow);

    // Column 0 holds each row's key and columns 1 to 16 one byte each; the headers run 00 to 0F in
    // upper-case hex, e.g. column 10 formats as "0a" and then becomes "0A".
    sgHex_ = new QTableWidget(0, 17, this);
    sgHex_->setObjectName(QStringLiteral("sgHex"));
    QStringList headers{QString()};
    for (int column = 0; column < 16; ++column)
        headers << QStringLiteral("%1").arg(column, 2, 16, QLatin1Char('0')).toUpper();
    sgHex_->setHorizontalHeaderLabels(headers);
    sgHex_->verticalHeader()->hide();
    sgHex_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgHex_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(sgHex_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TformUpdateInsertionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TformUpdateInsertionDialog::reject);
    layout->addWidget(buttons);
    resize(760, 420);
}

// After OK the text is either empty or equal to the path the current rows were loaded from.
QString TformUpdateInsertionDialog::Path() const
{
    return etPath_->text();
}

void TformUpdateInsertionDialog::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть"), etPath_->text(),
                                                      QStringLiteral("HEX FILES (*.hex)"));
    // An empty result means the file dialog was cancelled; the path field and the grid stay as
    // they were.
    if (path.isEmpty())
        return;
    etPath_->setText(path);
    load(path);
}

bool TformUpdateInsertionDialog::load(const QString& path)
{
    // Cleared before anything can fail, so an unreadable or refused file leaves no rows and no
    // loaded path, and accept will then check that path again.
    rows_.clear();
    sgHex_->setRowCount(0);
    loadedPath_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Не удалось открыть файл прошивки: ") + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The view points into `bytes`, which lives until load returns; the parsed rows are then moved
    // out of the result rather than copied.
    FirmwareFileRows parsed =
        ParseFirmwareFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!parsed.Accepted()) {
        QMessageBox::warning(this, windowTitle(), Q(parsed.error));
        return false;
    }
    rows_ = std::move(parsed.rows);
    loadedPath_ = path;
    sgHex_->setRowCount(static_cast<int>(rows_.size()));
    // Each row fills all 17 cells: its key text, then 16 byte texts from RowByteText.
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const FirmwareRow& data = rows_[static_cast<std::size_t>(row)];
        sgHex_->setItem(row, 0, new QTableWidgetItem(Q(RowKeyText(data))));
        for (int column = 0; column < 16; ++column)
            sgHex_->setItem(row, column + 1, new QTableWidgetItem(Q(RowByteText(data, column))));
    }
    return true;
}

// Example: a.hex is browsed and loaded, then b.hex is typed; OK loads b.hex, and if that file is
// refused the warning shows, the grid empties and the dialog stays open.
void TformUpdateInsertionDialog::accept()
{
    // A path typed by hand is checked here; nothing is sent from a file that was not checked whole.
    if (!etPath_->text().isEmpty() && etPath_->text() != loadedPath_ && !load(etPath_->text()))
        return;
    QDialog::accept();
}

} // namespace nvx
