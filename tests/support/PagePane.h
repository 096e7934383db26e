// The main window's page pane at 1280 x 800, for the page view tests: its size, showing a view at it
// and whether the view's content fits. Interface thread.
#pragma once

#include <QByteArray>
#include <QScrollArea>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/FormModel.h"

namespace nvx::test {

// The tree collapsed, below the menu and the tool bar, above the message log.
constexpr int kPaneWidth = 1270;
constexpr int kPaneHeight = 520;

// False when the window system did not expose the view.
inline bool ShowInPane(QWidget& view)
{
    view.resize(kPaneWidth, kPaneHeight);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// Whether the content of the view's scroll area needs no scrolling either way.
inline ::testing::AssertionResult ContentFitsPane(const QWidget& view)
{
    const QSize needed = view.findChild<QScrollArea*>()->widget()->minimumSizeHint();
    if (needed.width() <= kPaneWidth && needed.height() <= kPaneHeight)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the content needs " << needed.width() << " x " << needed.height();
}

// Whether every control of the page's model is a widget of the view under its name; `skipped`
// names the controls the view has no widget for by design.
inline ::testing::AssertionResult ControlsOnScreen(
    const QWidget& view, const FormModel& form,
    const std::function<bool(const std::string&)>& skipped = [](const std::string&) { return false; })
{
    std::string missing;
    for (const std::string& name : form.names())
        if (name != form.name() && !skipped(name) && !view.findChild<QWidget*>(QString::fromStdString(name)))
            missing += (missing.empty() ? "" : ", ") + name;
    if (missing.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no widget for " << missing;
}

// Saves the view to the file NVX_SCREENSHOT names, for looking at a page by eye.
inline void SaveScreenshotIfAsked(QWidget& view)
{
    if (const QByteArray shot = qgetenv("NVX_SCREENSHOT"); !shot.isEmpty())
        view.grab().save(QString::fromLocal8Bit(shot));
}

}  // namespace nvx::test
