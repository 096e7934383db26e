/*
 * Lays out the smoke detector page from widgets bound by name to the page's form: the LED and
 * buzzer group with three check boxes, the pause caption and list, and a second group with the
 * threshold and coefficient fields. Beyond the binding, the view only restricts both fields to
 * hexadecimal keys and tells the page when the threshold field is left.
 */
#include "app/SmokePageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "core/InputController.h"

namespace nvx {

SmokePageView::SmokePageView(TForm7& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);

    auto* ledAndBuzzer = Bound<QGroupBox>(*binder_, "RzGroupBox1", content);
    auto* signalLayout = new QVBoxLayout(ledAndBuzzer);
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3"})
        signalLayout->addWidget(Bound<QCheckBox>(*binder_, box, ledAndBuzzer));
    signalLayout->addWidget(Bound<QLabel>(*binder_, "lbPause", ledAndBuzzer));
    signalLayout->addWidget(Bound<QComboBox>(*binder_, "ComboBox1", ledAndBuzzer));
    layout->addWidget(ledAndBuzzer);

    auto* extra = Bound<QGroupBox>(*binder_, "RzGroupBox2", content);
    auto* grid = new QGridLayout(extra);
    grid->addWidget(Bound<QLabel>(*binder_, "Label1", extra), 0, 0);
    auto* threshold = Bound<QLineEdit>(*binder_, "etKey", extra);
    // The validator passes keys through TInputController::Hexadecimal, so only the keys it allows
    // reach the field.
    threshold->setValidator(new KeyFilterValidator(&TInputController::Hexadecimal, threshold));
    // editingFinished fires on Return or on losing focus; the page handles what follows from the
    // new threshold.
    connect(threshold, &QLineEdit::editingFinished, this, [this] { page_.ThresholdFieldLeft(); });
    grid->addWidget(threshold, 0, 1);
    grid->addWidget(Bound<QLabel>(*binder_, "Label2", extra), 1, 0);
    auto* coefficient = Bound<QLineEdit>(*binder_, "Edit1", extra);
    // Read-only for the user, though its text still comes through the binder.
    coefficient->setReadOnly(true);
    coefficient->setValidator(new KeyFilterValidator(&TInputController::Hexadecimal, coefficient));
    grid->addWidget(coefficient, 1, 1);
    layout->addWidget(extra);
    layout->addStretch(1);
    PlaceInScrollArea(this, content);
}

} // namespace nvx
