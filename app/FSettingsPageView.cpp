/*
 * Two views over radio system models. NewSystemDialogView is the reset dialog: four label and list
 * rows, a bold note, and OK and Cancel buttons, all bound by name. It subscribes to its form and
 * shows or hides itself whenever a change names the form itself. FSettingsPageView builds the
 * characteristics group (framed value labels and the reset button) and the settings group, then
 * hands the page model a confirmation callback. It also creates the reset dialog as its child.
 * Each view removes its hooks from the model in its destructor, so the model never calls a
 * destroyed view.
 */
#include "app/FSettingsPageView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"
#include "core/InputController.h"

namespace nvx {

namespace {

constexpr int kValueWidth = 140;

// Returns the same label, so it can wrap a Bound call inline.
QLabel* Wrapped(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

} // namespace

NewSystemDialogView::NewSystemDialogView(TformNewSystem& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), dialog_(dialog)
{
    FormModel& form = dialog_.Form();
    // The object name and the title both come from the form's name; the title is the text the
    // model holds under that name.
    setObjectName(Q(form.name()));
    setWindowTitle(Q(form.text(form.name())));
    setModal(true);
    auto* binder = new ModelBinder(form, this);

    auto* grid = new QGridLayout;
    int row = 0;
    // The pairs are in grid order. row advances after each pair, so lbI and cbI land on row 0 and
    // lbRc and cbRc on row 3.
    for (const auto& [label, list] : {std::pair{"lbI", "cbI"}, std::pair{"lbRT", "cbRT"},
                                      std::pair{"lbRN", "cbRN"}, std::pair{"lbRc", "cbRc"}}) {
        grid->addWidget(Bound<QLabel>(*binder, label, this), row, 0);
        grid->addWidget(Bound<QComboBox>(*binder, list, this), row++, 1);
    }
    auto* note = Wrapped(Bound<QLabel>(*binder, "lbNote", this));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    auto* buttons = new QHBoxLayout;
    auto* ok = Bound<QPushButton>(*binder, "OKBtn", this);
    auto* cancel = Bound<QPushButton>(*binder, "CancelBtn", this);
    // Nothing that erases every enrolled device is the default of a key press.
    ok->setAutoDefault(false);
    // With Cancel as the default and OK not auto-default, pressing Enter cancels.
    cancel->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The callback is routed to the interface thread by OnInterfaceThread. Only a change named
    // after the form itself moves the window.
    subscription_ = form.subscribe(OnInterfaceThread(this, [this](const std::string& name) {
        if (name == dialog_.Form().name())
            follow();
    }));
}

NewSystemDialogView::~NewSystemDialogView()
{
    // The subscription id is handed back, so the model no longer calls this destroyed dialog.
    dialog_.Form().unsubscribe(subscription_);
}

void NewSystemDialogView::reject()
{
    // The base reject is not called. The model is asked to close, and the window hides when
    // follow() sees Visible() become false.
    dialog_.Close();
}

void NewSystemDialogView::follow()
{
    // Raised and activated, so a dialog already shown comes back on top of the page.
    if (dialog_.Visible()) {
        show();
        raise();
        activateWindow();
    } else {
        hide();
    }
}

FSettingsPageView::FSettingsPageView(TformFSettings& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* characteristics = Bound<QGroupBox>(*binder_, "RzGroupBox1", content);
    auto* grid = new QGridLayout(characteristics);
    int row = 0;
    for (const auto& [label, value] : {std::pair{"lbI", "rlbI"}, std::pair{"lbRT", "rlbRT"},
                                       std::pair{"lbRN", "rlbRN"}, std::pair{"lbRC", "rlbRC"}}) {
        grid->addWidget(Wrapped(Bound<QLabel>(*binder_, label, characteristics)), row, 0);
        auto* shown = Bound<QLabel>(*binder_, value, characteristics);
        shown->setMinimumWidth(kValueWidth);
        shown->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(shown, row++, 1);
    }
    // The reset button and the note share the row after the four characteristics: the note on the
    // left, the button under the values.
    grid->addWidget(Bound<QPushButton>(*binder_, "btnClearSystem", characteristics), row, 1);
    grid->addWidget(Wrapped(Bound<QLabel>(*binder_, "lbNote", characteristics)), row, 0);
    layout->addWidget(characteristics);

    auto* settings = new QGroupBox(content);
    auto* settingsGrid = new QGridLayout(settings);
    settingsGrid->addWidget(Wrapped(Bound<QLabel>(*binder_, "lbF", settings)), 0, 0);
    settingsGrid->addWidget(Bound<QComboBox>(*binder_, "cbF", settings), 0, 1, 1, 2);
    settingsGrid->addWidget(Wrapped(Bound<QLabel>(*binder_, "RzLabel3", settings)), 1, 0);
    // An editable list that accepts only digit keys, bound by name as "ComboBox2".
    auto* days = new QComboBox(settings);
    days->setEditable(true);
    days->setValidator(new KeyFilterValidator(&TInputController::Digits, days));
    binder_->bind("ComboBox2", days);
    settingsGrid->addWidget(days, 1, 1, 1, 2);
    settingsGrid->addWidget(Wrapped(Bound<QLabel>(*binder_, "RzLabel1", settings)), 2, 0);
    settingsGrid->addWidget(Bound<QComboBox>(*binder_, "HBox", settings), 2, 1);
    settingsGrid->addWidget(Bound<QComboBox>(*binder_, "MBox", settings), 2, 2);
    settingsGrid->setColumnStretch(0, 1);
    layout->addWidget(settings);
    layout->addStretch(1);
    PlaceInScrollArea(this, content);

    // Warnings go to ConfirmWarning. Other questions ask Yes or No, and only Yes confirms.
    page_.SetConfirmation([this](const std::string& text, bool warning) {
        if (warning)
            return ConfirmWarning(this, text);
        return QMessageBox::question(this, QStringLiteral("Подтверждение"), Q(text)) == QMessageBox::Yes;
    });
    // Parented to this page, so it is deleted with it. No pointer is kept, because the dialog's
    // own subscription shows and hides it.
    new NewSystemDialogView(page_.Dialog(), this);
}

FSettingsPageView::~FSettingsPageView()
{
    // Cleared so the page model stops calling into this destroyed view.
    page_.SetConfirmation(nullptr);
}

} // namespace nvx
