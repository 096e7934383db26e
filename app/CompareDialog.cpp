/*
 * Shows a comparison as a dialog: a summary line, a read-only four-column table and a Close
 * button. The table has one row for each differing field, then one for each page not fully read,
 * filled in that order by a local helper that advances the row.
 */
#include "app/CompareDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/QtText.h"

namespace nvx {

CompareDialog::CompareDialog(const Comparison& comparison, const QString& title,
                             const QString& expectedHeading, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // The row count must match the rows put fills below; for example, 3 differences and 2 unread
    // pages give 5 rows.
    const int rows = static_cast<int>(comparison.differences.size() + comparison.unread.size());
    // Unread pages do not count towards the number of differing fields in the summary.
    const QString summary = comparison.Equal()
                                ? QStringLiteral("Отличий нет")
                                : QStringLiteral("Отличающихся полей: %1").arg(comparison.differences.size());
    layout->addWidget(new QLabel(summary, this));
    auto* table = new QTableWidget(rows, 4, this);
    table->setObjectName(QStringLiteral("tblDifferences"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Страница"), QStringLiteral("Поле"), QStringLiteral("В панели"), expectedHeading});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    int row = 0;
    auto put = [&](const std::string& page, const std::string& field, const std::string& panel,
                   const std::string& expected) {
        const std::string cells[] = {page, field, panel, expected};
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem(Q(cells[column])));
        ++row;
    };
    for (const FieldDifference& d : comparison.differences)
        put(d.page, d.field + " [" + d.key + "]", d.panelValue, d.profileValue);
    for (const UnreadPage& u : comparison.unread) {
        std::string fields;
        for (const std::string& f : u.fields)
            fields += (fields.empty() ? "" : "; ") + f; // a caption may hold a comma
        // A page with no listed fields is reported as not read at all; its value cells stay empty.
        put(u.page, fields.empty() ? "страница не прочитана" : "не прочитано: " + fields, {}, {});
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, so the dialog ends by reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 420);
}

} // namespace nvx
