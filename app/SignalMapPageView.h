// The radio signal map on screen: the 12 x 17 grid painted from the page's model (cell texts and
// fills), the legend, the automatic update switch and the 2 s timer, which runs while the model's
// Timer1 is enabled and ticks the page. Interface thread only.
#pragma once

#include <QWidget>
#include <string>

#include "radio/dbn.h"

class QTableWidget;
class QTimer;

namespace nvx {

class ModelBinder;

class SignalMapPageView : public QWidget {
    Q_OBJECT
public:
    explicit SignalMapPageView(TForm3& page, QWidget* parent = nullptr);
    ~SignalMapPageView() override;

    // The screen colour of a fill the map uses; invalid for none.
    static QColor FillColour(const std::string& name);

private:
    void repaintGrid();
    void followTimer();

    TForm3& page_;
    ModelBinder* binder_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTimer* timer_ = nullptr;
    int subscription_ = 0;
};

} // namespace nvx
