/*
 * Builds the engineering numbers page from its form model through one ModelBinder. It has a flag
 * checkbox with a separate caption label, and a group with TFormEnNumber::kNumbers rows, each a
 * label and a line edit. Each edit is limited to kLongestNumber characters and filtered by
 * DigitsAndPlus. The content is placed in a scroll area. The caption's event filter turns a mouse
 * release into a click on the flag.
 */
#include "app/EnNumberPageView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "core/InputController.h"
#include "pages/fEnNumber.h"

namespace nvx {

namespace {

constexpr int kNumberWidth = 260;

}  // namespace

EnNumberPageView::EnNumberPageView(TFormEnNumber& page, QWidget* parent) : QWidget(parent)
{
    binder_ = new ModelBinder(page.Form(), this);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    auto* flagRow = new QHBoxLayout;
    auto* flag = Bound<QCheckBox>(*binder_, "cbEnNumber", content);
    auto* caption = Bound<QLabel>(*binder_, "lbEnNumber", content);
    // The caption carries the marks, so it is a label of its own; clicking it clicks the flag.
    caption->installEventFilter(this);
    caption->setCursor(Qt::PointingHandCursor);
    flagCaption_ = caption;
    flag_ = flag;
    flagRow->addWidget(flag);
    flagRow->addWidget(caption);
    flagRow->addStretch(1);
    layout->addLayout(flagRow);

    auto* group = Bound<QGroupBox>(*binder_, "gbNumbers", content);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Numbers run from 1 to kNumbers. LabelName and NumberName give the model's control names for
    // number n, so each row binds to its own pair.
    for (int n = 1; n <= TFormEnNumber::kNumbers; ++n) {
        auto* label = Bound<QLabel>(*binder_, TFormEnNumber::LabelName(n), group);
        auto* edit = new QLineEdit(group);
        edit->setFixedWidth(kNumberWidth);
        edit->setMaxLength(TFormEnNumber::kLongestNumber);
        edit->setValidator(new KeyFilterValidator(&TInputController::DigitsAndPlus, edit));
        binder_->bind(TFormEnNumber::NumberName(n), edit);
        // The buddy lets the label's mnemonic move focus to the edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(group);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    PlaceInScrollArea(this, content);
}

bool EnNumberPageView::eventFilter(QObject* watched, QEvent* event)
{
    // Only a button release counts, and a disabled flag is not clicked, so the caption cannot
    // change a flag the model has disabled. click() emits the checkbox's signals as a user's click
    // would.
    if (watched == flagCaption_ && event->type() == QEvent::MouseButtonRelease && flag_->isEnabled())
        static_cast<QCheckBox*>(flag_)->click();
    // The event is always passed on, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace nvx
