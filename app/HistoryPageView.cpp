/*
 * Shows the history page model as a table with a fixed row count, plus two rows of bound buttons.
 * The table is filled from the model's grid control: its row 0 gives the headers, the rows after
 * it give the records, and RowColours gives the colours. Model changes arrive through a
 * subscription on the interface thread. Grid changes are merged into one redraw per event loop
 * pass, and the waiting window follows the model's visibility. Column widths go both ways: a
 * resize by the user is stored in the page, while applyWidths fits the stored widths to the text
 * and the viewport. applyingWidths_ keeps those resizes from being stored. While the view exists,
 * the page asks its questions and the export file name through ask and exportFileName.
 */
#include "app/HistoryPageView.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/QtText.h"
#include "app/WaitingWindow.h"
#include "app/WindowGeometry.h"
#include "core/InputController.h"

namespace nvx {

namespace {

// This name is both the model control the table mirrors and the table's object name.
constexpr const char* kGrid = "StringGrid1";
constexpr int kPositionWidth = 60;
constexpr int kProgressWidth = 220;
constexpr int kCellPadding = 12;

// Not auto-default, so pressing Enter in the position edit does not press a button.
QPushButton* Button(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The low byte is red, the next green and the third blue; the top byte is ignored. For example,
// 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor HistoryPageView::colourOf(std::int32_t colour)
{
    const auto value = static_cast<std::uint32_t>(colour);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

HistoryPageView::HistoryPageView(TformHistory& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page_.Form(), this);

    // The row count is fixed at kPageRecords. When a page holds fewer records, the remaining rows
    // are shown blank.
    grid_ = new QTableWidget(TformHistory::kPageRecords, kHistoryColumnCount, this);
    grid_->setObjectName(QString::fromLatin1(kGrid));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setWordWrap(false);
    // Widths the user drags are stored in the page model. Resizes made by applyWidths are skipped,
    // so a fitted width never overwrites a stored one.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (!applyingWidths_)
                    page_.SetColumnWidth(static_cast<std::size_t>(column), width);
            });

    // Watching the viewport lets a resize of the visible area fit the columns again.
    grid_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(grid_, 1);
    layout->addWidget(buildButtons());

    // Created hidden; showWaiting shows it only while the model marks it visible.
    waiting_ = new TFormWaiting(QString::fromUtf8(TformHistory::kWaitingText), this);
    waiting_->hide();

    // The page uses these for its questions and for the export file name until the destructor
    // clears them.
    page_.SetDialogs(
        {[this](TformHistory::Question kind, const std::string& text) { return ask(kind, text); },
         [this] { return exportFileName(); }});
    subscription_ =
        page_.Form().subscribe(OnInterfaceThread(this, [this](const std::string& name) { refresh(name); }));
    // The first draw happens before any change arrives, so the table shows the model's current
    // contents at once.
    showGrid();
    applyWidths();
}

HistoryPageView::~HistoryPageView()
{
    // The grid resizes its columns while it is torn down, after this object is no longer a view.
    disconnect(grid_->horizontalHeader(), nullptr, this, nullptr);
    // Removed so that a resize during teardown does not call applyWidths on a dying view.
    grid_->viewport()->removeEventFilter(this);
    page_.Form().unsubscribe(subscription_);
    // Cleared so the page stops opening dialogs through this view.
    page_.SetDialogs({});
}

QWidget* HistoryPageView::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* paging = new QHBoxLayout;
    for (const char* name : {"btnBackward", "Button2"}) {
        QPushButton* button = Button(panel);
        button->setMinimumWidth(110);
        binder_->bind(name, button);
        paging->addWidget(button);
    }
    paging->addSpacing(16);
    auto* position = new QLineEdit(panel);
    position->setFixedWidth(kPositionWidth);
    // The position edit accepts only hexadecimal keys.
    position->setValidator(new KeyFilterValidator(&TInputController::Hexadecimal, position));
    binder_->bind("Edit1", position);
    paging->addWidget(position);
    for (const char* name : {"Button4", "btnStart"}) {
        QPushButton* button = Button(panel);
        binder_->bind(name, button);
        paging->addWidget(button);
    }
    paging->addStretch(1);
    auto* progress = new QProgressBar(panel);
    progress->setFixedWidth(kProgressWidth);
    // The progress bar and the stop button are bound by the page's own name constants.
    binder_->bind(TformHistory::kProgress, progress);
    paging->addWidget(progress);
    QPushButton* stop = Button(panel);
    binder_->bind(TformHistory::kStop, stop);
    paging->addWidget(stop);
    rows->addLayout(paging);

    auto* files = new QHBoxLayout;
    for (const char* name : {"Button1", "Button3"}) {
        QPushButton* button = Button(panel);
        binder_->bind(name, button);
        files->addWidget(button);
    }
    files->addStretch(1);
    QPushButton* clear = Button(panel);
    clear->setMinimumWidth(110);
    binder_->bind("btnClear", clear);
    files->addWidget(clear);
    rows->addLayout(files);
    return panel;
}

void HistoryPageView::refresh(const std::string& name)
{
    // Only the grid and the waiting window need this view's own handling; other names are ignored
    // here.
    if (name == kGrid)
        scheduleGridRefresh();
    else if (name == TformHistory::kWaitingWindow)
        showWaiting();
}

void HistoryPageView::scheduleGridRefresh()
{
    // A page arrives as hundreds of cell changes in one drain: draw it once afterwards.
    if (gridRefreshPending_)
        return;
    gridRefreshPending_ = true;
    // The zero-delay shot runs after the current changes have been handled. The flag is cleared
    // first, so a change made during the redraw schedules another pass.
    QTimer::singleShot(0, this, [this] {
        gridRefreshPending_ = false;
        showGrid();
        applyWidths();
    });
}

void HistoryPageView::showGrid()
{
    const Control grid = page_.Form().get(kGrid);
    // Headers are replaced only when the model has cells; an empty grid keeps the old headers.
    if (!grid.cells.empty()) {
        QStringList headers;
        for (const std::string& header : grid.cells[0])
            headers << Q(header);
        grid_->setHorizontalHeaderLabels(headers);
    }
    for (int row = 0; row < TformHistory::kPageRecords; ++row) {
        // Model row 0 holds the headers, so table row 0 shows model row 1.
        const std::size_t modelRow = static_cast<std::size_t>(row) + 1;
        // A row the model lacks is drawn with empty cells. This clears text left over from the
        // previous page, and its colours still come from RowColours.
        const std::vector<std::string> cells =
            modelRow < grid.cells.size() ? grid.cells[modelRow] : std::vector<std::string>();
        const auto [back, text] = page_.RowColours(cells);
        for (int column = 0; column < static_cast<int>(kHistoryColumnCount); ++column) {
            const std::size_t at = static_cast<std::size_t>(column);
            QTableWidgetItem* item = grid_->item(row, column);
            // Items are created on the first draw and reused after that.
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(row, column, item);
            }
            item->setText(at < cells.size() ? Q(cells[at]) : QString());
            // The two columns that may be narrowed carry their full text as a tooltip.
            if (column == kColEventText || column == kColPaths)
                item->setToolTip(item->text());
            item->setBackground(colourOf(back));
            item->setForeground(colourOf(text));
        }
    }
}

void HistoryPageView::applyWidths()
{
    // The stored widths are a minimum while the grid has room for them: a header or text the font
    // draws wider stays readable.
    applyingWidths_ = true;
    QHeaderView* header = grid_->horizontalHeader();
    std::array<int, kHistoryColumnCount> stored{};
    std::array<int, kHistoryColumnCount> fits{};
    for (std::size_t column = 0; column < kHistoryColumnCount; ++column) {
        // A width from a hand-edited file is kept within the screens, and kept so.
        stored[column] = BoundedColumnWidth(page_.ColumnWidth(column));
        // The bounded value is written back, so the page keeps it too.
        page_.SetColumnWidth(column, stored[column]);
        const int section = static_cast<int>(column);
        // The fit is the larger of the header's size hint and the widest cell text plus
        // kCellPadding.
        int fit = header->sectionSizeHint(section);
        for (int row = 0; row < grid_->rowCount(); ++row)
            if (const QTableWidgetItem* item = grid_->item(row, section))
                fit = std::max(fit, grid_->fontMetrics().horizontalAdvance(item->text()) + kCellPadding);
        fits[column] = fit;
    }
    const auto sum = [](const std::array<int, kHistoryColumnCount>& widths) {
        int total = 0;
        for (int width : widths)
            total += width;
        return total;
    };
    // Room is the visible width of the viewport, without the scroll bar.
    const int room = grid_->viewport()->width();
    std::array<int, kHistoryColumnCount> widths{};
    for (std::size_t column = 0; column < kHistoryColumnCount; ++column)
        widths[column] = std::max(stored[column], fits[column]);
    // Without room the stored widths give way first, the widest surplus first, down to the texts;
    // then the event text narrows so that the last columns show without scrolling.
    int excess = sum(widths) - room;
    // Example: stored widths 200 and 100, fits 120 and 90, room 250. The widths start at 200 and
    // 100, an excess of 50. Column 0 has the larger surplus (80), so it is cut by 50 to 150, and
    // the excess reaches 0.
    while (excess > 0) {
        std::size_t widest = 0;
        for (std::size_t column = 1; column < kHistoryColumnCount; ++column)
            if (widths[column] - fits[column] > widths[widest] - fits[widest])
                widest = column;
        const int surplus = widths[widest] - fits[widest];
        // Once no column is wider than its text, only the two columns below can give more.
        if (surplus <= 0)
            break;
        const int cut = std::min(surplus, excess);
        widths[widest] -= cut;
        excess -= cut;
    }
    // Its tip shows it whole; its header stays readable. A long list of delivery paths gives way
    // last, the same way.
    for (const std::size_t column : {std::size_t{kColEventText}, std::size_t{kColPaths}}) {
        if (excess <= 0)
            break;
        // A column is not narrowed below the smaller of its width and its header hint. For
        // example, a width of 300, a hint of 80 and an excess of 100 give 200.
        const int narrowest = std::min(widths[column], header->sectionSizeHint(static_cast<int>(column)));
        const int narrowed = std::max(narrowest, widths[column] - excess);
        excess -= widths[column] - narrowed;
        widths[column] = narrowed;
    }
    // The last column, the delivery paths, takes what is left over.
    static_assert(kColPaths + 1 == kHistoryColumnCount);
    int others = 0;
    for (std::size_t column = 0; column + 1 < kHistoryColumnCount; ++column) {
        header->resizeSection(static_cast<int>(column), widths[column]);
        others += widths[column];
    }
    // The last column gets at least its own width, plus whatever room the others leave. For
    // example, room 1000, others 700 and a width of 250 give 300.
    header->resizeSection(kColPaths, std::max(widths[kColPaths], room - others));
    applyingWidths_ = false;
}

bool HistoryPageView::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the viewport fits the columns again; the event is still passed on.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize)
        applyWidths();
    return QWidget::eventFilter(watched, event);
}

void HistoryPageView::showWaiting()
{
    // The model's visibility flag alone decides whether the window shows.
    if (page_.Form().visible(TformHistory::kWaitingWindow))
        waiting_->showCentred();
    else
        waiting_->hide();
}

bool HistoryPageView::ask(TformHistory::Question kind, const std::string& text)
{
    // A warning offers OK and Cancel, and only OK gives true. Other questions offer Yes, No and
    // Cancel, where No and Cancel both give false.
    if (kind == TformHistory::Question::Warning)
        return QMessageBox::warning(this, QStringLiteral("Предупреждение"), Q(text),
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    return QMessageBox::question(this, QStringLiteral("Подтверждение"), Q(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
}

std::optional<std::filesystem::path> HistoryPageView::exportFileName()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilter(QStringLiteral("Microsoft Excel(*.xls)"));
    // A cancelled dialog, or no selected file, returns nullopt, telling the page that no file was
    // chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The dialog appends the default suffix when the typed name has none. The first selected file
    // is used.
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

} // namespace nvx
