/*
 * Builds the autotests page as two fixed-width columns of widgets, each tied by name to the page's
 * form through one ModelBinder and placed in a scroll area. The left column holds the autotest
 * count and the hour and minute of each autotest, then the period groups. The right column holds
 * the event check boxes, the delays group and the battery label. captionedBox records each caption
 * label against its check box in clickThrough_ and routes the label's events to eventFilter, which
 * turns a mouse release on the label into a click on the box.
 */
#include "app/ATestsPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "core/InputController.h"
#include "pages/f_ATests.h"

namespace nvx {

namespace {

constexpr int kNumberWidth = 56;
constexpr int kColumnWidth = 420;

// Makes a bound line edit narrow and centred, with a key filter built on TInputController::Digits;
// the validator is parented to the edit, so it is destroyed with it.
QLineEdit* NumberEdit(QLineEdit* edit)
{
    edit->setFixedWidth(kNumberWidth);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(new KeyFilterValidator(&TInputController::Digits, edit));
    return edit;
}

}  // namespace

ATestsPageView::ATestsPageView(TformATests& page, QWidget* parent) : QWidget(parent)
{
    // binder_ must exist before any build call below, since each of them dereferences it to bind
    // its widgets.
    binder_ = new ModelBinder(page.Form(), this);

    // content gets no parent here; PlaceInScrollArea receives it and puts it inside this view.
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->addWidget(buildAutotests(content));
    left->addWidget(buildPeriod(content));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildEvents(content));
    auto* battery = Bound<QLabel>(*binder_, "lbBattery", content);
    battery->setWordWrap(true);
    right->addWidget(battery);
    right->addStretch(1);
    auto* leftColumn = new QWidget;
    leftColumn->setLayout(left);
    // Both columns take the same fixed width so their groups line up; the stretch added after them
    // takes any extra window width on the right.
    leftColumn->setFixedWidth(kColumnWidth);
    auto* rightColumn = new QWidget;
    rightColumn->setLayout(right);
    rightColumn->setFixedWidth(kColumnWidth);
    columns->addWidget(leftColumn);
    columns->addWidget(rightColumn);
    columns->addStretch(1);

    PlaceInScrollArea(this, content);
}

QWidget* ATestsPageView::buildAutotests(QWidget* parent)
{
    auto* group = Bound<QGroupBox>(*binder_, "gbAutotests", parent);
    auto* grid = new QGridLayout(group);
    auto* countLabel = Bound<QLabel>(*binder_, "Label1", group);
    auto* count = Bound<QComboBox>(*binder_, "ComboBox1", group);
    // The buddy lets the label's mnemonic move focus to the count combo.
    countLabel->setBuddy(count);
    grid->addWidget(countLabel, 0, 0);
    // The count combo spans columns 1 to 3 so it lines up with the hour and minute combos in the
    // rows below.
    grid->addWidget(count, 0, 1, 1, 3);
    grid->addWidget(Bound<QLabel>(*binder_, "Label3", group), 1, 0, 1, 4);
    // Autotest k goes in grid row k + 1, below the count in row 0 and Label3 in row 1: autotest 1
    // is in row 2 and the last is in row kAutotests + 1. Columns 0 to 3 hold the hour label, hour
    // combo, minute label and minute combo.
    for (int k = 1; k <= kAutotests; ++k) {
        grid->addWidget(Bound<QLabel>(*binder_, TformATests::HourLabelName(k), group), k + 1, 0);
        grid->addWidget(Bound<QComboBox>(*binder_, TformATests::HourName(k), group), k + 1, 1);
        grid->addWidget(Bound<QLabel>(*binder_, TformATests::MinuteLabelName(k), group), k + 1, 2, Qt::AlignCenter);
        grid->addWidget(Bound<QComboBox>(*binder_, TformATests::MinuteName(k), group), k + 1, 3);
    }
    // The empty column 4 takes the spare width, which keeps columns 0 to 3 packed to the left.
    grid->setColumnStretch(4, 1);
    return group;
}

QWidget* ATestsPageView::buildPeriod(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(numberGroup("gbAA", "laa", "caa", "laaUnit", box));

    auto* deltaGroup = Bound<QGroupBox>(*binder_, "gbDelta", box);
    auto* deltaRow = new QHBoxLayout(deltaGroup);
    // Each pair is a label and its combo: for example Label5 gets DeltaHours as its buddy, and
    // both go into the row in that order.
    for (auto [labelName, comboName] : {std::pair{"Label5", "DeltaHours"}, std::pair{"Label6", "DeltaMinuts"}}) {
        auto* label = Bound<QLabel>(*binder_, labelName, deltaGroup);
        auto* combo = Bound<QComboBox>(*binder_, comboName, deltaGroup);
        label->setBuddy(combo);
        deltaRow->addWidget(label);
        deltaRow->addWidget(combo);
    }
    deltaRow->addStretch(1);
    layout->addWidget(deltaGroup);

    auto* tamperGroup = Bound<QGroupBox>(*binder_, "gbTamper", box);
    auto* tamperRow = new QVBoxLayout(tamperGroup);
    tamperRow->addWidget(captionedBox("CheckBox1", "Label4", tamperGroup));
    layout->addWidget(tamperGroup);
    return box;
}

QWidget* ATestsPageView::buildEvents(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* events = Bound<QGroupBox>(*binder_, "gbEvents", box);
    auto* rows = new QVBoxLayout(events);
    rows->addWidget(captionedBox("cbRstEvent", "lRstEv", events));
    rows->addWidget(captionedBox("cbVosst", "lbEvents", events));
    layout->addWidget(events);

    layout->addWidget(numberGroup("gbDelays", "lwi", "ewi", "lwiUnit", box));
    return box;
}

QWidget* ATestsPageView::numberGroup(const char* groupName, const char* labelName, const char* editName,
                                     const char* unitName, QWidget* parent)
{
    auto* group = Bound<QGroupBox>(*binder_, groupName, parent);
    auto* row = new QHBoxLayout(group);
    auto* label = Bound<QLabel>(*binder_, labelName, group);
    auto* edit = NumberEdit(Bound<QLineEdit>(*binder_, editName, group));
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    row->addWidget(Bound<QLabel>(*binder_, unitName, group));
    row->addStretch(1);
    return group;
}

QWidget* ATestsPageView::captionedBox(const char* boxName, const char* labelName, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = Bound<QCheckBox>(*binder_, boxName, row);
    auto* caption = Bound<QLabel>(*binder_, labelName, row);
    caption->setWordWrap(true);
    caption->setCursor(Qt::PointingHandCursor);
    // The caption's events reach eventFilter, where clickThrough_ finds the box to toggle.
    caption->installEventFilter(this);
    // The map is keyed by the caption object, so there is one entry for each captioned box built.
    clickThrough_[caption] = box;
    // The box stays on the caption's first line when the caption wraps over several lines; stretch
    // 1 gives the caption the rest of the width.
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(caption, 1);
    return row;
}

bool ATestsPageView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release acts, and only on an enabled box. The event is then passed on, so the label
    // still receives it.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto it = clickThrough_.find(watched); it != clickThrough_.end() && it->second->isEnabled())
            it->second->click();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nvx
