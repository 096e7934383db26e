// A radio relay's page on screen: a tab per output with the 5 x 6 event cells and the three state
// cells drawn as reaction pictures, the legend beside them, the palette that pops up at the mouse on
// a click, the loop partition and the current-state buttons, bound by name to the page's model.
// Interface thread only.
#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "radio/f_RadioRele.h"

class QIcon;
class QTabWidget;
class QToolButton;

namespace nvx {

class ModelBinder;

// The picture of a reaction index 0..12 (our own drawings).
QIcon ReactionIcon(int reaction);

class RelayPageView : public QWidget {
    Q_OBJECT
public:
    explicit RelayPageView(TformRadioRele& page, QWidget* parent = nullptr);
    ~RelayPageView() override;

    // The palette of the cell last clicked, as the user sees it; a choice is one click.
    QWidget* Palette() const { return palette_; }

protected:
    // The palette closed by a click elsewhere leaves the page's palette hidden too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOutputTab(int output);
    QWidget* buildLegend();
    QWidget* buildTemplates(ModelBinder& binder, QWidget* parent);
    QToolButton* newCell(const std::string& name, QWidget* parent);
    void paintCell(const std::string& name);
    void showPalette();
    void onModelChanged(const std::string& name);

    TformRadioRele& page_;
    int subscription_ = 0;
    QTabWidget* tabs_ = nullptr;
    QWidget* palette_ = nullptr;
    std::map<std::string, QToolButton*> cells_;
    std::map<int, QToolButton*> paletteButtons_;
};

} // namespace nvx
