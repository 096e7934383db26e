/*
 * Builds a radio relay page: a tab per output with a grid of event cells (event rows by partition
 * columns) and a column of state cells, a legend of reaction pictures, the loop partition list,
 * two bound buttons and the templates group. Every cell is a tool button named after its model
 * control. A click triggers that control in the form and then pops up the palette at the mouse; a
 * palette choice goes to page_.ChooseReaction. Model changes arrive on the interface thread and
 * repaint a cell, follow the model's tab index, or hide the palette. The destructor drops the
 * subscription and the template dialogs handed to the page.
 */
#include "app/RelayPageView.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"

// The pictures live in the static app library, whose resource initialiser the linker would drop
// unless something refers to it; the macro has to be used outside a namespace.
static void InitRelayResources()
{
    Q_INIT_RESOURCE(relay);
}

namespace nvx {

namespace {

// Cells are 30px square around 24px pictures, leaving a 3px margin on each side.
constexpr int kCellSize = 30;
constexpr int kIconSize = 24;
// Rows of events top to bottom, as installers know them from the panel's manual.
constexpr int kEventRows[] = {5, 1, 4, 3, 2};

// Events 1 to 4 have their own captions; 5, and any other value, gets the exit delay caption.
const char* EventCaption(int event)
{
    switch (event) {
    case 1:
        return "Постановка раздела под охрану:";
    case 2:
        return "Снятие раздела с охраны:";
    case 3:
        return "Тревога раздела:";
    case 4:
        return "Задержка на вход раздела:";
    default:
        return "Задержка на выход раздела:";
    }
}

// States 1 and 2 have their own captions; 3, and any other value, gets the power-restore caption.
const char* StateCaption(int state)
{
    switch (state) {
    case 1:
        return "Текущее состояние реле:";
    case 2:
        return "Состояние реле при потере связи с панелью \"Велтра GSM 10\":";
    default:
        return "Начальное состояние реле при восстановлении питания:";
    }
}

// Takes an explicit length, so the legend text needs no terminator.
QString LegendText(int reaction)
{
    return QString::fromUtf8(ReactionLegend(reaction).data(),
                             static_cast<int>(ReactionLegend(reaction).size()));
}

} // namespace

QIcon ReactionIcon(int reaction)
{
    // An out-of-range index, for example a cell whose control has index -1, yields a null icon, so
    // the cell shows no picture.
    if (reaction < 0 || reaction >= kReactions)
        return QIcon();
    // A function-local static, so the resources are registered on the first call only; the comma
    // operator runs the initialiser and yields true.
    static const bool loaded = (InitRelayResources(), true);
    (void)loaded;
    // Reaction 3, for example, loads ":/relay/reaction3.svg".
    return QIcon(QStringLiteral(":/relay/reaction%1.svg").arg(reaction));
}

RelayPageView::RelayPageView(TformRadioRele& page, QWidget* parent) : QWidget(parent), page_(page)
{
    auto* binder = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);

    auto* heading = Bound<QLabel>(*binder, "lbHeading", content);
    // The heading is set bold and two points larger than the default font.
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    column->addWidget(heading);

    auto* body = new QHBoxLayout;
    tabs_ = new QTabWidget(content);
    // The tab widget carries the model's tab control name. User tab changes are written to the
    // model, and onModelChanged writes model changes back only when they differ, which keeps the
    // two from echoing each other.
    tabs_->setObjectName(TformRadioRele::kTabs);
    for (int output = 1; output <= kRelayOutputs; ++output)
        tabs_->addTab(buildOutputTab(output), QStringLiteral("Реле %1").arg(output));
    connect(tabs_, &QTabWidget::currentChanged, this,
            [this](int index) { page_.Form().setIndex(TformRadioRele::kTabs, index); });
    body->addWidget(tabs_, 0, Qt::AlignTop);
    // Beside the cells: the legend, then the relay's own partition, its current state commands and
    // the templates, so that a whole output fits the page pane without scrolling.
    body->addWidget(buildLegend(), 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    auto* partitionCaption =
        new QLabel(QStringLiteral("Номер раздела, к которому относятся шлейф и тампер:"), content);
    partitionCaption->setWordWrap(true);
    side->addWidget(partitionCaption);
    side->addWidget(Bound<QComboBox>(*binder, TformRadioRele::kPartitionList, content), 0, Qt::AlignLeft);
    side->addWidget(Bound<QPushButton>(*binder, "BitBtn1", content));
    side->addWidget(Bound<QPushButton>(*binder, "BitBtn2", content));
    side->addWidget(buildTemplates(*binder, content));
    side->addStretch(1);
    body->addLayout(side);
    body->addStretch(1);
    column->addLayout(body);
    column->addStretch(1);
    PlaceInScrollArea(this, content);

    // The palette: a popup of picture buttons that closes on a choice or a click anywhere else.
    palette_ = new QFrame(this, Qt::Popup);
    // Seven choices per row; for example, reaction 8 sits at row 1, column 1.
    palette_->setObjectName(TformRadioRele::kPalette);
    // The cast is valid because palette_ was created as a QFrame just above.
    static_cast<QFrame*>(palette_)->setFrameShape(QFrame::StyledPanel);
    auto* paletteGrid = new QGridLayout(palette_);
    paletteGrid->setContentsMargins(3, 3, 3, 3);
    paletteGrid->setSpacing(2);
    for (int reaction = 0; reaction < kReactions; ++reaction) {
        auto* button = new QToolButton(palette_);
        button->setObjectName(QStringLiteral("Choice%1").arg(reaction));
        button->setIcon(ReactionIcon(reaction));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolTip(LegendText(reaction));
        button->setAutoRaise(true);
        // Each button captures its own reaction index. The popup is hidden when the model reports
        // the palette as no longer visible, through onModelChanged.
        connect(button, &QToolButton::clicked, this, [this, reaction] { page_.ChooseReaction(reaction); });
        paletteGrid->addWidget(button, reaction / 7, reaction % 7);
        paletteButtons_[reaction] = button;
    }
    // The filter watches for the palette's Hide event, so a popup closed by a click elsewhere is
    // reported to the page.
    palette_->installEventFilter(this);
    palette_->hide();

    subscription_ = page_.Form().subscribe(
        OnInterfaceThread(this, [this](const std::string& name) { onModelChanged(name); }));
    // cells_ was filled by newCell while the tabs were built, so this paints every cell from the
    // model's state at construction.
    for (const auto& [name, cell] : cells_)
        paintCell(name);
}

RelayPageView::~RelayPageView()
{
    page_.Form().unsubscribe(subscription_);
    // An empty set of callbacks, so the page keeps no lambda that captures the destroyed view.
    page_.SetTemplateDialogs({});
}

QToolButton* RelayPageView::newCell(const std::string& name, QWidget* parent)
{
    auto* cell = new QToolButton(parent);
    cell->setObjectName(Q(name));
    cell->setFixedSize(kCellSize, kCellSize);
    cell->setIconSize(QSize(kIconSize, kIconSize));
    // The order matters: the trigger lets the page set the palette's cell and its choices, and
    // showPalette reads them straight after. If the page leaves no palette cell, nothing pops up.
    connect(cell, &QToolButton::clicked, this, [this, name] {
        page_.Form().trigger(name);
        showPalette();
    });
    // The map drives both the initial painting and the routing of model changes to cells, so every
    // cell must be created through this method.
    cells_[name] = cell;
    return cell;
}

QWidget* RelayPageView::buildOutputTab(int output)
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);

    auto* events = new QGroupBox(QStringLiteral("Реакция на события"), tab);
    auto* grid = new QGridLayout(events);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // "Событие" spans the two heading rows, and the partition heading spans every partition column
    // on row 0, with the numbers on row 1; event rows start at row 2.
    grid->addWidget(BoldHeading("Событие", events), 0, 0, 2, 1);
    grid->addWidget(BoldHeading("Номера разделов", events), 0, 1, 1, kRelayPartitions);
    for (int partition = 1; partition <= kRelayPartitions; ++partition)
        grid->addWidget(BoldHeading(std::to_string(partition).c_str(), events), 1, partition);
    int row = 2;
    // Follows kEventRows, so grid row 2 holds event 5 and row 6 holds event 2.
    for (int event : kEventRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(EventCaption(event)), events), row, 0);
        for (int partition = 1; partition <= kRelayPartitions; ++partition)
            grid->addWidget(newCell(TformRadioRele::EventCellName(output, partition, event), events), row,
                            partition);
        ++row;
    }
    column->addWidget(events);

    auto* states = new QGroupBox(QStringLiteral("Состояния реле"), tab);
    auto* stateGrid = new QGridLayout(states);
    for (int state = 1; state <= kRelayStates; ++state) {
        auto* caption = new QLabel(QString::fromUtf8(StateCaption(state)), states);
        caption->setWordWrap(true);
        stateGrid->addWidget(caption, state - 1, 0);
        stateGrid->addWidget(newCell(TformRadioRele::StateCellName(output, state), states), state - 1, 1);
    }
    stateGrid->setColumnStretch(0, 1);
    column->addWidget(states);
    return tab;
}

QWidget* RelayPageView::buildTemplates(ModelBinder& binder, QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Шаблоны настроек:"), parent);
    auto* rows = new QVBoxLayout(group);
    auto* names = Bound<QComboBox>(binder, TformRadioRele::kTemplates, group);
    // Wide enough for 16 characters, so typical template names are not cut off.
    names->setMinimumContentsLength(16);
    rows->addWidget(names);
    for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"}) {
        auto* button = Bound<QToolButton>(binder, name, group);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rows->addWidget(button);
    }
    // Only the user's choice applies a template, not a list refilled by a refresh.
    connect(names, &QComboBox::activated, this, [this, names] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        page_.ApplyTemplate(names->currentText().toStdString());
        QApplication::restoreOverrideCursor();
    });
    // Three callbacks in order: a name prompt that returns nullopt on Cancel, a confirmation that
    // is true only for Yes, and an error box.
    page_.SetTemplateDialogs(
        {[this](const std::string& title, const std::string& prompt,
                const std::string& proposed) -> std::optional<std::string> {
             bool ok = false;
             const QString name =
                 QInputDialog::getText(this, Q(title), Q(prompt), QLineEdit::Normal, Q(proposed), &ok);
             if (!ok)
                 return std::nullopt;
             return name.toStdString();
         },
         [this](const std::string& text) {
             return QMessageBox::question(this, QStringLiteral("Подтверждение"), Q(text),
                                          QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
         },
         [this](const std::string& text) {
             QMessageBox::critical(this, QStringLiteral("Ошибка"), Q(text));
         }});
    return group;
}

QWidget* RelayPageView::buildLegend()
{
    // Created without a parent; it is reparented when the constructor adds it to the body layout.
    auto* legend = new QGroupBox(QStringLiteral("Легенда"));
    auto* grid = new QGridLayout(legend);
    grid->setVerticalSpacing(2);
    for (int reaction = 0; reaction < kReactions; ++reaction) {
        auto* picture = new QLabel(legend);
        picture->setObjectName(QStringLiteral("Legend%1").arg(reaction));
        picture->setPixmap(ReactionIcon(reaction).pixmap(kIconSize, kIconSize));
        grid->addWidget(picture, reaction, 0);
        grid->addWidget(new QLabel(LegendText(reaction), legend), reaction, 1);
    }
    return legend;
}

void RelayPageView::paintCell(const std::string& name)
{
    // at() throws on an unknown name, so this must only be called with names that newCell
    // registered.
    QToolButton* cell = cells_.at(name);
    const Control control = page_.Form().get(name);
    // The control's index selects both the picture and the tooltip text.
    cell->setIcon(ReactionIcon(control.index));
    cell->setToolTip(LegendText(control.index));
    // A cell whose exchange failed keeps a red frame until the next exchange of it succeeds.
    cell->setStyleSheet(
        control.color == "clRed" ? QStringLiteral("QToolButton { border: 2px solid #c80000; }") : QString());
}

void RelayPageView::showPalette()
{
    // Without a palette cell set by the page, the click shows nothing.
    if (page_.PaletteCell().empty())
        return;
    const int choices = page_.PaletteChoices();
    // Only the first choices buttons remain visible: with choices 5, reactions 0 to 4 show and the
    // rest are hidden.
    for (const auto& [reaction, button] : paletteButtons_)
        button->setVisible(reaction < choices);
    // The popup is resized to the visible buttons before it is placed with its corner at the
    // cursor.
    palette_->adjustSize();
    palette_->move(QCursor::pos());
    palette_->show();
}

bool RelayPageView::eventFilter(QObject* watched, QEvent* event)
{
    // A Hide while the model still says the palette is visible means the user closed it by
    // clicking elsewhere, and the page is told. When the model hid it first, visible is already
    // false, so HidePalette is not called a second time.
    if (watched == palette_ && event->type() == QEvent::Hide &&
        page_.Form().visible(TformRadioRele::kPalette))
        page_.HidePalette();
    return QWidget::eventFilter(watched, event);
}

void RelayPageView::onModelChanged(const std::string& name)
{
    if (cells_.count(name)) {
        paintCell(name);
    } else if (name == TformRadioRele::kTabs) {
        const int index = page_.Form().index(TformRadioRele::kTabs);
        // A negative index is ignored. Setting only a different index avoids a currentChanged that
        // would write the same value back.
        if (index >= 0 && index != tabs_->currentIndex())
            tabs_->setCurrentIndex(index);
    } else if (name == TformRadioRele::kPalette && !page_.Form().visible(TformRadioRele::kPalette)) {
        palette_->hide();
    }
}

} // namespace nvx
