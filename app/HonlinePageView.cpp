/*
 * Mirrors the online log page's model onto Qt widgets. The constructor builds three command
 * buttons that trigger the model's controls of the same names, a filter label, a QTableView over
 * OnlineLogTableModel and an export message label. It then subscribes to the model's notices,
 * which refresh() routes by control name. Grid notices are folded into one deferred refreshGrid(),
 * which hands the rows to the table model. Column widths come from the page's stored widths,
 * raised to what each header and the time column need and shrunk in proportion when the viewport
 * is narrower; user drags are written back to the page. A 250 ms timer calls SyncWithDevice.
 */
#include "app/HonlinePageView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/QtText.h"
#include "app/WindowGeometry.h"
#include "events/f_honline.h"

namespace nvx {

namespace {

// Four polls a second of SyncWithDevice, which catches the filter mode and export progress that
// change without a notice.
constexpr int kSyncIntervalMs = 250;
// Column indexes into each grid row and into kOnlineLogHeaders, used for alignment and for the
// time column's minimum width.
constexpr std::size_t kRowNumberColumn = 0;
constexpr std::size_t kTimeColumn = 1;
constexpr std::size_t kDeviceNumberColumn = 3;
constexpr std::size_t kLevelColumn = 6;
constexpr int kCellPadding = 16;
// Each name serves as the button's object name and as the model control's name: a click triggers
// it by that name, and refresh() finds the button by the name a notice carries.
constexpr std::array kButtons{"btnCon", "btnClear", "Button1"};

} // namespace

// The grid's rows below its header row. Rows are only appended, or all dropped when the grid is
// cleared, so a grown grid is shown by inserting its new rows.
class OnlineLogTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset happens when the clear count or the headers differ, or when fewer rows arrive
    // than are held. Otherwise only the new tail is inserted: holding 5 rows and receiving 8
    // inserts rows 5 to 7. Rows already shown are taken as unchanged, so an equal count changes
    // nothing.
    void show(std::vector<std::string> headers, GridRows rows, int clears)
    {
        const bool sameRows = clears == clears_ && headers == headers_ && rows.size() >= rows_.size();
        if (!sameRows) {
            beginResetModel();
            headers_ = std::move(headers);
            rows_ = std::move(rows);
            clears_ = clears;
            endResetModel();
        } else if (rows.size() > rows_.size()) {
            beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows.size()) - 1);
            rows_ = std::move(rows);
            endInsertRows();
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(kOnlineLogColumns);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows are never nested, so only a top-level index within the held rows has data.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto& row = rows_[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        // The tooltip repeats the cell so that text cut off by a narrow column can still be read;
        // a row shorter than the column count shows empty cells.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return column < row.size() ? Q(row[column]) : QString();
        if (role == Qt::TextAlignmentRole && column == kRowNumberColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::TextAlignmentRole && (column == kDeviceNumberColumn || column == kLevelColumn))
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }

    // Only horizontal sections within the received headers have text, centred and allowed to wrap.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 ||
            static_cast<std::size_t>(section) >= headers_.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return Q(headers_[static_cast<std::size_t>(section)]);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter | Qt::TextWordWrap);
        return {};
    }

private:
    std::vector<std::string> headers_;
    GridRows rows_;
    // Starts at -1 so the first show() with any non-negative clear count resets the model and
    // takes the headers.
    int clears_ = -1;
};

HonlinePageView::HonlinePageView(TformHonline& page, QWidget* parent) : QWidget(parent), page_(page)
{
    auto* group = new QGroupBox(Q(page_.Form().text("RzGroupBox1")), this);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(group);
    auto* layout = new QVBoxLayout(group);

    auto* commands = new QHBoxLayout;
    for (const char* name : kButtons) {
        auto* button = new QPushButton(group);
        button->setObjectName(QString::fromLatin1(name));
        // The name points into kButtons, which lives for the whole program, so the lambda's copy
        // of the pointer stays valid.
        connect(button, &QPushButton::clicked, this, [this, name] { page_.Form().trigger(name); });
        commands->addWidget(button);
    }
    commands->addStretch(1);
    filter_ = new QLabel(group);
    filter_->setObjectName(QStringLiteral("lbFilter"));
    filter_->setToolTip(QStringLiteral("Повторы одного и того же события не показываются, пока режим включен "
                                       "(Ctrl+Alt+D в главном окне)"));
    commands->addWidget(filter_);
    layout->addLayout(commands);

    model_ = new OnlineLogTableModel(this);
    table_ = new QTableView(group);
    table_->setObjectName(QString::fromLatin1(TformHonline::kGrid));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    // Long headers over narrow columns ("Ослабление сигнала, dBm") wrap onto a second line.
    header->setTextElideMode(Qt::ElideNone);
    header->setMinimumHeight(2 * header->fontMetrics().height() + 10);
    layout->addWidget(table_, 1);

    exportMessage_ = new QLabel(group);
    exportMessage_->setObjectName(QStringLiteral("lbExport"));
    exportMessage_->setWordWrap(true);
    exportMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(exportMessage_);

    // The page asks this view for the export file; the chooser is removed in the destructor so the
    // page never calls into a destroyed view.
    page_.SetExportFileChooser([this] { return askExportFile(); });
    subscription_ =
        page_.Form().subscribe(OnInterfaceThread(this, [this](const std::string& name) { refresh(name); }));
    // The subscription only reports later changes, so every control is read once here to start
    // from the model's current state.
    for (const char* name : {"btnCon", "btnClear", "Button1", "lbFilter", "lbExport"})
        refresh(name);
    refreshGrid();
    applyColumnWidths();
    // A drag by the user is stored in the page; resizes done by applyColumnWidths() are skipped
    // through applyingWidths_ so the shrunk widths never replace the stored ones.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!applyingWidths_)
            page_.SetColumnWidth(static_cast<std::size_t>(column), width);
    });
    // Resizes of the viewport reach eventFilter(), which refits the columns to the new width.
    table_->viewport()->installEventFilter(this);

    // The filter mode and the export's progress change without telling the model.
    syncTimer_ = new QTimer(this);
    connect(syncTimer_, &QTimer::timeout, this, [this] { page_.SyncWithDevice(); });
    syncTimer_->start(kSyncIntervalMs);
}

HonlinePageView::~HonlinePageView()
{
    // The table resizes its columns while it is torn down, after this object is no longer a view.
    disconnect(table_->horizontalHeader(), nullptr, this, nullptr);
    table_->viewport()->removeEventFilter(this);
    page_.Form().unsubscribe(subscription_);
    page_.SetExportFileChooser({});
    // Releases the wait cursor when the view goes away mid-export; showBusy() restores only if it
    // had set one.
    showBusy(false);
}

std::optional<std::filesystem::path> HonlinePageView::askExportFile()
{
    QFileDialog dialog(this, QStringLiteral("Экспорт истории в Excel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
    dialog.setNameFilter(QStringLiteral("Microsoft Excel(*.xls)"));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    // Nothing is returned when the dialog is cancelled or closed without a file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // QFile::encodeName gives the file system's local 8-bit form of the chosen name.
    return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

void HonlinePageView::refresh(const std::string& name)
{
    if (name == TformHonline::kGrid) {
        // Rows come in bursts, one notice each: the grid is read once per burst.
        if (!gridRefreshPending_) {
            gridRefreshPending_ = true;
            QTimer::singleShot(0, this, [this] { refreshGrid(); });
        }
        return;
    }
    if (std::find(kButtons.begin(), kButtons.end(), name) != kButtons.end()) {
        // Text and enabled state come from the model's control of the same name.
        auto* button = findChild<QPushButton*>(Q(name));
        const Control c = page_.Form().get(name);
        button->setText(Q(c.text));
        button->setEnabled(c.enabled);
        // The export button's notice also switches the wait cursor to follow the page's export
        // state.
        if (name == "Button1")
            showBusy(page_.Exporting());
    } else if (name == "lbFilter" || name == "lbExport") {
        QLabel* label = name == "lbFilter" ? filter_ : exportMessage_;
        const Control c = page_.Form().get(name);
        label->setText(Q(c.text));
        const QColor colour = ModelBinder::colourOf(c.fontColor, false);
        // An invalid colour clears the style sheet so the label falls back to the default text
        // colour.
        label->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1;").arg(colour.name()) : QString());
    }
}

void HonlinePageView::refreshGrid()
{
    // Cleared before reading, so a notice arriving during the read schedules a fresh one.
    gridRefreshPending_ = false;
    const Control grid = page_.Form().get(TformHonline::kGrid);
    std::vector<std::string> headers = grid.cells.empty() ? std::vector<std::string>() : grid.cells.front();
    // A grid of the headers and one row with an empty number has no event yet.
    const bool unusedRow = grid.cells.size() == 2 && (grid.cells[1].empty() || grid.cells[1][0].empty());
    GridRows rows;
    if (grid.cells.size() > 1 && !unusedRow)
        rows.assign(grid.cells.begin() + 1, grid.cells.end());
    const int before = model_->rowCount();
    // The clear count lets a clear followed by more rows than before still reset: 5 rows held,
    // cleared, then 7 read at once resets instead of appending 2.
    model_->show(std::move(headers), std::move(rows), page_.ClearCount());
    // The newest event is scrolled to and selected, as the grid does when a row is appended.
    if (model_->rowCount() > before) {
        table_->selectRow(model_->rowCount() - 1);
        table_->scrollToBottom();
    }
}

void HonlinePageView::applyColumnWidths()
{
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics headerFont = header->fontMetrics();
    // Whatever width was stored, a header wraps between whole words and the time column holds a
    // date and time.
    const int timeWidth = table_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00"));
    std::array<int, kOnlineLogColumns> needed{};
    std::array<int, kOnlineLogColumns> widths{};
    int total = 0;
    int totalNeeded = 0;
    for (std::size_t column = 0; column < kOnlineLogColumns; ++column) {
        int words = 0;
        for (const QString& word : Q(std::string(kOnlineLogHeaders[column])).split(QLatin1Char(' ')))
            words = std::max(words, headerFont.horizontalAdvance(word));
        if (column == kTimeColumn)
            words = std::max(words, timeWidth);
        // The need is the widest single word of the header, or the date-time sample for the time
        // column, plus 16 pixels of padding.
        needed[column] = words + kCellPadding;
        // A width from a hand-edited file is kept within the screens, and kept so.
        const int stored = BoundedColumnWidth(page_.ColumnWidth(column));
        // The bounded value is written back so the page keeps it from now on; the shrink below is
        // only shown, never stored.
        page_.SetColumnWidth(column, stored);
        widths[column] = std::max(stored, needed[column]);
        total += widths[column];
        totalNeeded += needed[column];
    }
    // Wider than the table: every column gives up the same share of what it has beyond its need,
    // so the stored proportions stay and nothing scrolls sideways while that is enough.
    const int room = table_->viewport()->width();
    if (total > room && total > totalNeeded) {
        // Example: needs summing to 400, widths to 700 and a viewport of 550 give a share of
        // 150/300 = 0.5, so a column needing 50 with width 110 gets 80. Below 400 the share is 0,
        // each column sits at its need and the table scrolls.
        const double share = std::max(0, room - totalNeeded) / static_cast<double>(total - totalNeeded);
        for (std::size_t column = 0; column < kOnlineLogColumns; ++column)
            widths[column] = needed[column] + static_cast<int>((widths[column] - needed[column]) * share);
    }
    // Marks the following resizes as the code's own so the sectionResized handler does not store
    // them.
    applyingWidths_ = true;
    for (std::size_t column = 0; column < kOnlineLogColumns; ++column)
        header->resizeSection(static_cast<int>(column), widths[column]);
    applyingWidths_ = false;
}

bool HonlinePageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    return QWidget::eventFilter(watched, event);
}

void HonlinePageView::showBusy(bool busy)
{
    // The flag keeps each setOverrideCursor matched by exactly one restoreOverrideCursor, since Qt
    // stacks override cursors.
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace nvx
