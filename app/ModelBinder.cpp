/*
 * Keeps Qt widgets and actions in step with one FormModel, in both directions. bind and bindAction
 * register a control name, wire the widget's user signals to model writes and copy the model's
 * state in once. After that, each model notification refreshes that name, moved to the binder's
 * thread when it arrives from another. refresh maps the Control's fields onto whatever widget type
 * is bound and builds a style sheet from its colour names and bold flag. applying_ is set
 * meanwhile, so the spin box and combo box signals those setters emit are not written back to the
 * model.
 */
#include "app/ModelBinder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

#include "app/QtText.h"

namespace nvx {

namespace {

// A mark behind a field's text must leave the text readable: a pale tint of the mark's colour.
QColor PaleTint(const QColor& colour)
{
    constexpr double kWhiteShare = 0.8;
    // Moves each channel 80% of the way to 255; for example, 200 becomes 200 + 44 = 244, and 0
    // becomes 204.
    auto towardWhite = [](int part) { return part + static_cast<int>((255 - part) * kWhiteShare); };
    return QColor(towardWhite(colour.red()), towardWhite(colour.green()), towardWhite(colour.blue()));
}

}  // namespace

ModelBinder::ModelBinder(FormModel& model, QObject* parent) : QObject(parent), model_(model)
{
    // Model changes may come from a worker thread; widgets are touched only on the binder's
    // thread, with the name captured by value.
    subscription_ = model_.subscribe([this](const std::string& name) {
        if (QThread::currentThread() == thread())
            refresh(name);
        else
            QMetaObject::invokeMethod(this, [this, name] { refresh(name); }, Qt::QueuedConnection);
    });
}

ModelBinder::~ModelBinder()
{
    model_.unsubscribe(subscription_);
}

QColor ModelBinder::colourOf(const std::string& name, bool background)
{
    if (name == "clRed")
        return QColor(200, 0, 0);
    if (name == "clBlue")
        return QColor(0, 0, 200);
    if (name == "clGreen")
        return QColor(0, 128, 0);
    if (name == "clFuchsia")  // a field that differs from the profile it was compared with
        return QColor(190, 0, 190);
    if (name == "clWindow" || name.empty())
        return background ? QColor() : QColor();
    return QColor();  // clWindowText and the rest: the palette's own colour
}

QColor ModelBinder::markBackground(const std::string& name)
{
    const QColor colour = colourOf(name, true);
    return colour.isValid() ? PaleTint(colour) : QColor();
}

void ModelBinder::bind(const std::string& name, QWidget* widget)
{
    // Binding a name again replaces the earlier widget in the map.
    widgets_[name] = widget;
    widget->setObjectName(Q(name));
    connectEdits(name, widget);
    refresh(name);
}

void ModelBinder::bindAction(const std::string& name, QAction* action)
{
    actions_[name] = action;
    action->setObjectName(Q(name));
    // A triggered action runs the model's action for the same name.
    connect(action, &QAction::triggered, this, [this, name] { model_.trigger(name); });
    refresh(name);
}

void ModelBinder::refreshAll()
{
    for (auto& [name, widget] : widgets_)
        refresh(name);
    for (auto& [name, action] : actions_)
        refresh(name);
}

void ModelBinder::connectEdits(const std::string& name, QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, name](const QString& text) { model_.setText(name, text.toStdString()); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        // setValue inside refresh emits valueChanged too; the guard keeps that echo out of the
        // model. The value is stored both as a number and as text.
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, name](int value) {
            if (!applying_)
                model_.update(name, [&](Control& c) {
                    c.value = value;
                    c.text = std::to_string(value);
                });
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Both the index and the shown text are written, so the model's text follows the selected
        // item.
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, name, combo](int index) {
            if (!applying_)
                model_.update(name, [&](Control& c) {
                    c.index = index;
                    c.text = combo->currentText().toStdString();
                });
        });
        connect(combo, &QComboBox::editTextChanged, this, [this, name](const QString& text) {
            if (!applying_)
                model_.setText(name, text.toStdString());
        });
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        // The radio group is updated in the model before the action runs, so the action sees the
        // new choice.
        connect(radio, &QRadioButton::clicked, this, [this, name] {
            model_.checkRadio(name);
            model_.trigger(name);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        connect(check, &QCheckBox::clicked, this, [this, name](bool on) {
            model_.setChecked(name, on);
            model_.trigger(name);
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, name] { model_.trigger(name); });
    }
}

void ModelBinder::refresh(const std::string& name)
{
    // Only bound controls are copied: a page's grid may be large and change row by row.
    if ((!widgets_.count(name) && !actions_.count(name)) || !model_.has(name))
        return;
    const Control c = model_.get(name);
    if (auto it = actions_.find(name); it != actions_.end() && it->second) {
        it->second->setEnabled(c.enabled);
        it->second->setVisible(c.visible);
    }
    auto it = widgets_.find(name);
    if (it == widgets_.end() || !it->second)
        return;
    // Showing a widget can refresh another one on the way; the outer refresh must stay guarded.
    const bool outerApplying = applying_;
    applying_ = true;
    QWidget* w = it->second;
    w->setEnabled(c.enabled);
    // A window is shown by its owner (exec, show), never as a side effect of its model.
    if (!w->isWindow())
        w->setVisible(c.visible);
    QColor text = colourOf(c.fontColor, false);
    QColor back = colourOf(c.color, true);
    QString style;
    if (text.isValid())
        style += QString("color: %1;").arg(text.name());
    if (back.isValid())
        style += QString("background-color: %1;").arg(PaleTint(back).name());
    if (c.bold)
        style += "font-weight: bold;";

    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(Q(c.text));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(Q(c.text));
        style.clear();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Compared first, so a refresh caused by the user's own typing does not reset the text and
        // move the cursor.
        if (edit->text() != Q(c.text))
            edit->setText(Q(c.text));
        if (c.maxLength > 0)
            edit->setMaxLength(c.maxLength);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(c.value);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (const auto& item : c.items)
            items << Q(item);
        QStringList present;
        for (int i = 0; i < combo->count(); ++i)
            present << combo->itemText(i);
        // Refilled only when the items differ, which keeps an open list and the user's place in
        // it.
        if (present != items) {
            combo->clear();
            combo->addItems(items);
        }
        // Refilling selects the first item by itself; the model may have none selected.
        combo->setCurrentIndex(c.index >= 0 && c.index < combo->count() ? c.index : -1);
        if (combo->isEditable() && combo->currentText() != Q(c.text))
            combo->setEditText(Q(c.text));
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->setText(Q(c.text));
        radio->setChecked(c.checked);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setText(Q(c.text));
        check->setChecked(c.checked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!c.text.empty())
            button->setText(Q(c.text));
        if (!c.hint.empty())
            button->setToolTip(Q(c.hint));
        style.clear();
    } else if (auto* progress = qobject_cast<QProgressBar*>(w)) {
        progress->setRange(c.minimum, c.maximum);
        progress->setValue(c.value);
        style.clear();
    }
    // A style sheet is set only when there is a style or an old one to clear, so a widget that
    // never had a mark keeps its default look.
    if (!style.isEmpty() || !w->styleSheet().isEmpty())
        w->setStyleSheet(style);
    // Restores the outer state rather than clearing it, so an enclosing refresh stays guarded.
    applying_ = outerApplying;
}

}  // namespace nvx
