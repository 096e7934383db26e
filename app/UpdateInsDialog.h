// The firmware update window "Перепрошивка панели": widgets mirroring the window's model, shown and
// hidden as the model says, staying on top. Interface thread.
#pragma once

#include <QDialog>

namespace nvx {

class FormModel;
class ModelBinder;

class TformUpdateInsDialog : public QDialog {
    Q_OBJECT
public:
    TformUpdateInsDialog(FormModel& model, QWidget* parent);
    ~TformUpdateInsDialog() override;

protected:
    // Closing the window is leaving it: the same as its exit button, and only while that is offered.
    void reject() override;

private:
    FormModel& model_;
    ModelBinder* binder_ = nullptr;
    int subscription_ = 0;
};

} // namespace nvx
