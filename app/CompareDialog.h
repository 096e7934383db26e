// The list of fields in which the panel differs from a profile (or from what a write sent), one
// row a field, with the pages not fully read. Interface thread.
#pragma once

#include <QDialog>
#include <QString>

#include "shell/ProfileComparison.h"

namespace nvx {

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // `expectedHeading`: the column of the values compared with, "В файле" or "Записано".
    CompareDialog(const Comparison& comparison, const QString& title, const QString& expectedHeading,
                  QWidget* parent = nullptr);
};

} // namespace nvx
