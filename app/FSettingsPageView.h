// The radio system characteristics page on screen: the four characteristics with their values,
// the three settings written with the page, the reset button and its dialog (kept on top and
// shown while the dialog's model says so). Interface thread only.
#pragma once

#include <QDialog>
#include <QWidget>

#include "radio/f_FSettings.h"

namespace nvx {

class ModelBinder;

// The reset dialog "Сброс характеристик радиосистемы", bound to its model.
class NewSystemDialogView : public QDialog {
    Q_OBJECT
public:
    NewSystemDialogView(TformNewSystem& dialog, QWidget* parent);
    ~NewSystemDialogView() override;
    // Escape and the close box are the dialog's cancel.
    void reject() override;

private:
    void follow();

    TformNewSystem& dialog_;
    int subscription_ = 0;
};

class FSettingsPageView : public QWidget {
    Q_OBJECT
public:
    explicit FSettingsPageView(TformFSettings& page, QWidget* parent = nullptr);
    ~FSettingsPageView() override;

private:
    TformFSettings& page_;
    ModelBinder* binder_ = nullptr;
};

} // namespace nvx
