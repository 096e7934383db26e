// The relay list page on screen: the five relays with their indicators (green while enrolled) and
// add/delete buttons, the reset of all relay settings and the two notes, bound by name to the page's
// model. Interface thread only.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "radio/f_RadioReleAll.h"

class QLabel;

namespace nvx {

class RelayListPageView : public QWidget {
    Q_OBJECT
public:
    explicit RelayListPageView(TFormRadioReleAll& page, QWidget* parent = nullptr);
    ~RelayListPageView() override;

private:
    void paintIndicator(int relay);

    TFormRadioReleAll& page_;
    int subscription_ = 0;
    std::array<QLabel*, 5> indicators_{};
};

} // namespace nvx
