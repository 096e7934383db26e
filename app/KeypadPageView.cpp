/*
 * Shows one row per keypad slot, 1 to kSlots: a caption, a read-only state field, a coloured
 * circle and the caption's button. Captions, fields and buttons are bound to the page's model by
 * name through the ModelBinder; the circle is painted here from the model's colour for its shape
 * name. A subscription repaints a circle when its shape's notice arrives, and the page's
 * confirmation questions are answered by a warning dialog parented to this view. Both hooks are
 * removed in the destructor.
 */
#include "app/KeypadPageView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"

namespace nvx {

namespace {

// Side of the circle label in pixels; a border radius of half the side rounds the square into a
// circle.
constexpr int kCircle = 16;

} // namespace

KeypadPageView::KeypadPageView(TForm6& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* group = new QGroupBox(QStringLiteral("Клавиатура"), content);
    auto* grid = new QGridLayout(group);
    for (int k = 1; k <= TForm6::kSlots; ++k) {
        grid->addWidget(Bound<QLabel>(*binder_, "lbKeypad" + std::to_string(k), group), k, 0);
        auto* state = Bound<QLineEdit>(*binder_, TForm6::StateName(k), group);
        state->setReadOnly(true);
        grid->addWidget(state, k, 1);
        auto* shape = new QLabel(group);
        shape->setObjectName(Q(TForm6::ShapeName(k)));
        shape->setFixedSize(kCircle, kCircle);
        grid->addWidget(shape, k, 2);
        grid->addWidget(Bound<QPushButton>(*binder_, TForm6::CaptionButton(k), group), k, 3);
    }
    layout->addWidget(group);
    layout->addStretch(1);
    PlaceInScrollArea(this, content);
    // The circles are painted once here because the subscription only reports later changes.
    for (int k = 1; k <= TForm6::kSlots; ++k)
        paintShape(k);

    // The page asks its confirmations through this callback, which is set to nullptr in the
    // destructor.
    page_.SetConfirmation([this](const std::string& text) { return ConfirmWarning(this, text); });
    subscription_ = page_.Form().subscribe(OnInterfaceThread(this, [this](const std::string& name) {
        for (int k = 1; k <= TForm6::kSlots; ++k)
            if (name == TForm6::ShapeName(k))
                paintShape(k);
    }));
}

KeypadPageView::~KeypadPageView()
{
    page_.Form().unsubscribe(subscription_);
    page_.SetConfirmation(nullptr);
}

void KeypadPageView::paintShape(int keypad)
{
    auto* shape = findChild<QLabel*>(Q(TForm6::ShapeName(keypad)));
    if (!shape)
        return;
    // Only the colour "clGreen" counts as enrolled; any other value, an empty one included, paints
    // red.
    const bool present = page_.Form().get(TForm6::ShapeName(keypad)).color == "clGreen";
    shape->setStyleSheet(QString("background-color: %1; border-radius: %2px;")
                             .arg(present ? "#008000" : "#FF0000")
                             .arg(kCircle / 2));
    shape->setToolTip(present ? QStringLiteral("Клавиатура добавлена")
                              : QStringLiteral("Клавиатура отсутствует"));
}

} // namespace nvx
