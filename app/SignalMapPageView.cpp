/*
 * Shows the model's signal map grid in a read-only table, with a legend of the fill colours, the
 * bound note, check box and button, and a timer that calls page_.TimerTick. Row 0 of the model
 * grid becomes the table header, so the table has one row fewer than the model, and model row r is
 * drawn in table row r - 1. A subscription on the interface thread repaints the table when the
 * grid changes and starts or stops the timer when Timer1 changes; both steps are also run once at
 * construction.
 */
#include "app/SignalMapPageView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"
#include "radio/SignalMapWire.h"

namespace nvx {

namespace {

// The model's control name for the grid, also used as the table's object name.
constexpr const char* kGrid = "RzStringGrid1";
// Attenuation columns keep their text even when painted.
constexpr int kAttenuationColumns[] = {5, 11};
// Number columns keep their text even when painted.
constexpr int kNumberColumns[] = {0, 6};

bool IsOneOf(int column, const int (&columns)[2])
{
    return column == columns[0] || column == columns[1];
}

QWidget* LegendEntry(const QColor& colour, const char* text, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 8, 0);
    auto* swatch = new QLabel(entry);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QString("background-color: %1; border: 1px solid #808080;").arg(colour.name()));
    row->addWidget(swatch);
    row->addWidget(new QLabel(QString::fromUtf8(text), entry));
    return entry;
}

} // namespace

// Maps the model's fill names to screen colours. An unknown name gives an invalid QColor, which
// repaintGrid treats as an unpainted cell.
QColor SignalMapPageView::FillColour(const std::string& name)
{
    if (name == kMapGreen)
        return QColor(0x00, 0xFF, 0x00);
    if (name == kMapRed)
        return QColor(0xFF, 0x00, 0x00);
    if (name == kMapOrange)
        return QColor(0xFF, 0x80, 0x00);
    if (name == kMapGrey)
        return QColor(0x80, 0x80, 0x80);
    if (name == kMapWhite)
        return QColor(Qt::white);
    return QColor();
}

SignalMapPageView::SignalMapPageView(TForm3& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);

    // One row fewer than the model, because model row 0 becomes the header.
    grid_ = new QTableWidget(TForm3::kRows - 1, TForm3::kColumns, content);
    grid_->setObjectName(kGrid);
    // The map is display only: no editing and no selection.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(grid_);

    auto* legend = new QWidget(content);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    // The swatches use FillColour as the cells do, so legend and grid always match.
    legendRow->addWidget(LegendEntry(FillColour(kMapGreen), "норма, до 80 дБ", legend));
    legendRow->addWidget(LegendEntry(FillColour(kMapOrange), "81–90 дБ", legend));
    legendRow->addWidget(LegendEntry(FillColour(kMapRed), "тревога, разряд, более 90 дБ", legend));
    legendRow->addWidget(LegendEntry(FillColour(kMapGrey), "нет сигнала", legend));
    legendRow->addWidget(LegendEntry(FillColour(kMapWhite), "нет данных", legend));
    legendRow->addStretch(1);
    layout->addWidget(legend);

    auto* note = Bound<QLabel>(*binder_, "Label1", content);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* controls = new QHBoxLayout;
    controls->addWidget(Bound<QCheckBox>(*binder_, "CheckBox1", content));
    controls->addWidget(Bound<QPushButton>(*binder_, "Button1", content));
    controls->addStretch(1);
    layout->addLayout(controls);
    PlaceInScrollArea(this, content);

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    connect(timer_, &QTimer::timeout, this, [this] { page_.TimerTick(); });

    subscription_ = page_.Form().subscribe(OnInterfaceThread(this, [this](const std::string& name) {
        if (name == kGrid)
            repaintGrid();
        else if (name == "Timer1")
            followTimer();
    }));
    repaintGrid();
    followTimer();
}

SignalMapPageView::~SignalMapPageView()
{
    page_.Form().unsubscribe(subscription_);
}

void SignalMapPageView::followTimer()
{
    const Control timer = page_.Form().get("Timer1");
    // The QTimer is started only when the model enables it and it is idle, with the model's value
    // as the interval in milliseconds. A new value while it runs is not applied until Timer1 is
    // disabled and enabled again; disabled stops it.
    if (timer.enabled && !timer_->isActive())
        timer_->start(timer.value);
    else if (!timer.enabled)
        timer_->stop();
}

void SignalMapPageView::repaintGrid()
{
    // One copy of the model's grid: every cell drawn from the same state.
    const Control grid = page_.Form().get(kGrid);
    QStringList headings;
    for (int column = 0; column < TForm3::kColumns; ++column)
        headings << Q(grid.cells.empty() ? std::string() : grid.cells[0][column]);
    grid_->setHorizontalHeaderLabels(headings);
    // Bounded by both kRows and the rows the model has; table rows the model lacks keep their
    // previous items.
    for (int row = 1; row < TForm3::kRows && row < static_cast<int>(grid.cells.size()); ++row)
        for (int column = 0; column < TForm3::kColumns; ++column) {
            auto* item = grid_->item(row - 1, column);
            // Items are made once, centred, and then reused on every repaint.
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                grid_->setItem(row - 1, column, item);
            }
            // Colours are keyed by model coordinates, so the lookup uses row, not row - 1.
            const auto fill = grid.cellColors.find({row, column});
            const QColor colour = fill == grid.cellColors.end() ? QColor() : FillColour(fill->second);
            const std::string& text = grid.cells[row][column];
            // Painted cells show their colour; the attenuation columns also their text.
            const bool showText =
                IsOneOf(column, kNumberColumns) || IsOneOf(column, kAttenuationColumns) || !colour.isValid();
            item->setText(showText ? Q(text) : QString());
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
        }
}

} // namespace nvx
