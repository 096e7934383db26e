// The dialog "Обновление версии прошивки" of the update from a file: the path, the browse button
// that checks the file and shows its rows in the grid, OK and Cancel. Interface thread.
#pragma once

#include <QDialog>
#include <vector>

#include "firmware/FirmwareFile.h"

class QLineEdit;
class QTableWidget;

namespace nvx {

class TformUpdateInsertionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TformUpdateInsertionDialog(QWidget* parent);

    // The rows of the checked file once the dialog ended with OK.
    const std::vector<FirmwareRow>& Rows() const { return rows_; }
    QString Path() const;

    void accept() override;

private:
    void browse();
    // Reads and checks the file; shows its rows, or says why it is refused. True when accepted.
    bool load(const QString& path);

    QLineEdit* etPath_ = nullptr;
    QTableWidget* sgHex_ = nullptr;
    std::vector<FirmwareRow> rows_;
    QString loadedPath_;
};

} // namespace nvx
