// The smoke detector page on screen: LED and buzzer boxes, the pause list and the optional group
// with the threshold and the calibration coefficient. Interface thread only.
#pragma once

#include <QWidget>

#include "radio/f_fire.h"

namespace nvx {

class ModelBinder;

class SmokePageView : public QWidget {
    Q_OBJECT
public:
    explicit SmokePageView(TForm7& page, QWidget* parent = nullptr);

private:
    TForm7& page_;
    ModelBinder* binder_ = nullptr;
};

} // namespace nvx
