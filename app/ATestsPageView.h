// The system events page on screen: the autotests and their times, the additional autotest period
// of the connected firmware (hours, or hours and minutes with the tamper setting), the restart and
// mains events and the mains delay, bound by name to the page's model. Interface thread only.
#pragma once

#include <QWidget>
#include <map>

class QAbstractButton;
class QEvent;

namespace nvx {

class ModelBinder;
class TformATests;

class ATestsPageView : public QWidget {
    Q_OBJECT
public:
    explicit ATestsPageView(TformATests& page, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAutotests(QWidget* parent);
    QWidget* buildPeriod(QWidget* parent);
    QWidget* buildEvents(QWidget* parent);
    // A check box whose caption is a label of its own (it carries the marks): clicking the label toggles it.
    QWidget* captionedBox(const char* boxName, const char* labelName, QWidget* parent);
    // A group holding one number: its caption, the field and the unit after it.
    QWidget* numberGroup(const char* groupName, const char* labelName, const char* editName, const char* unitName,
                         QWidget* parent);

    ModelBinder* binder_ = nullptr;
    std::map<QObject*, QAbstractButton*> clickThrough_;
};

}  // namespace nvx
