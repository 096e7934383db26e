/*
 * Builds the firmware update window, whose labels, progress bar and buttons are bound by object
 * name to the form model, and lets the model alone decide when the window is visible. The
 * constructor binds every widget, refreshes them once, then subscribes to the model. Each change
 * named "formUpdateIns" schedules a visibility check. Closing by the user is routed to the model's
 * exit button instead of hiding the window.
 */
#include "app/UpdateInsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/QtText.h"
#include "core/FormModel.h"

namespace nvx {

TformUpdateInsDialog::TformUpdateInsDialog(FormModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint), model_(model)
{
    setObjectName(QStringLiteral("formUpdateIns"));
    setWindowTitle(Q(model.text("formUpdateIns")));
    binder_ = new ModelBinder(model, this);
    // The same name serves as the widget's object name and as its key in the binder.
    auto label = [this](const char* name) {
        auto* widget = new QLabel(this);
        widget->setObjectName(QString::fromLatin1(name));
        binder_->bind(name, widget);
        return widget;
    };
    auto* layout = new QVBoxLayout(this);
    auto* versions = new QGridLayout;
    versions->addWidget(label("Label2"), 0, 0);
    versions->addWidget(label("lbOldName"), 0, 1);
    versions->addWidget(label("Label1"), 1, 0);
    versions->addWidget(label("lbNewName"), 1, 1);
    versions->addWidget(label("lbTimeAfterHead"), 2, 0);
    versions->addWidget(label("lbTimeAfter"), 2, 1);
    versions->addWidget(label("lbTimeLostHead"), 3, 0);
    versions->addWidget(label("lbTimeLost"), 3, 1);
    layout->addLayout(versions);
    QLabel* status = label("lbError");
    status->setWordWrap(true);
    layout->addWidget(status);
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("RzProgressBar1"));
    binder_->bind("RzProgressBar1", progress);
    layout->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    for (const char* name : {"btnUpdateVer", "btnExit"}) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        binder_->bind(name, button);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Runs after every bind, so the widgets show the model's current texts and states before the
    // window first appears.
    binder_->refreshAll();

    // The model opens and closes the window; centred on the main window when it opens.
    subscription_ = model_.subscribe([this](const std::string& name) {
        if (name != "formUpdateIns")
            return;
        // Deferred to the event loop, so showing or closing happens after the model's notification
        // returns; with `this` as context the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            const bool shown = model_.visible("formUpdateIns");
            if (shown && !isVisible()) {
                if (parentWidget())
                    move(parentWidget()->geometry().center() - rect().center());
                show();
                findChild<QPushButton*>(QStringLiteral("btnUpdateVer"))->setFocus();
            } else if (!shown && isVisible()) {
                // The base reject hides the window without going through the override below, which
                // would trigger the exit button again.
                QDialog::reject();
            }
        });
    });
}

TformUpdateInsDialog::~TformUpdateInsDialog()
{
    // Without this the model would keep calling a lambda that captures a destroyed dialog.
    model_.unsubscribe(subscription_);
}

void TformUpdateInsDialog::reject()
{
    // When the exit button is disabled, Escape and the close button do nothing: the base reject is
    // not called, so the window stays up.
    if (model_.enabled("btnExit"))
        model_.trigger("btnExit");
}

} // namespace nvx
