// The radio keypads page on screen: a row per keypad slot with its caption, state field, circle
// (green while a keypad is enrolled) and the add/delete button beside the caption; the numbered
// button column stays in the model. Interface thread only.
#pragma once

#include <QWidget>
#include <string>

#include "radio/keyboard.h"

namespace nvx {

class ModelBinder;

class KeypadPageView : public QWidget {
    Q_OBJECT
public:
    explicit KeypadPageView(TForm6& page, QWidget* parent = nullptr);
    ~KeypadPageView() override;

private:
    void paintShape(int keypad);

    TForm6& page_;
    ModelBinder* binder_ = nullptr;
    int subscription_ = 0;
};

} // namespace nvx
