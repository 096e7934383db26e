// The engineering numbers page on screen: the switching flag with its caption and the five numbers,
// which take only digits and "+", bound by name to the page's model. Interface thread only.
#pragma once

#include <QWidget>

class QEvent;

namespace nvx {

class ModelBinder;
class TFormEnNumber;

class EnNumberPageView : public QWidget {
    Q_OBJECT
public:
    explicit EnNumberPageView(TFormEnNumber& page, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModelBinder* binder_ = nullptr;
    QObject* flagCaption_ = nullptr;
    QWidget* flag_ = nullptr;
};

}  // namespace nvx
