// The codes page on screen: the programming code with its note, the table of ten codes with their
// partition boxes and duress flags, and the 24-hour note, bound by name to the page's model.
// Interface thread only.
#pragma once

#include <QWidget>

namespace nvx {

class ModelBinder;
class TformKeys;

class KeysPageView : public QWidget {
    Q_OBJECT
public:
    explicit KeysPageView(TformKeys& page, QWidget* parent = nullptr);

private:
    QWidget* buildCodeTable(QWidget* parent);

    ModelBinder* binder_ = nullptr;
};

}  // namespace nvx
