/*
 * Builds the menu items and tool buttons of the page commands and hands each to the ModelBinder
 * under a control name, so the model sets their enabled and visible state and triggering one runs
 * that control's action. SetPageCommands pairs the same names with the session's commands through
 * the caller's `set`, so a menu item and its tool button share one command. CreateMarksLegend
 * draws colour swatches through ModelBinder's colour helpers and binds the whole legend so the
 * model shows or hides it.
 */
#include "app/PageCommands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <utility>

#include "app/ModelBinder.h"
#include "app/QtText.h"
#include "shell/PageCommands.h"
#include "shell/ProfileComparison.h"
#include "shell/Session.h"

namespace nvx {

namespace {

void AddItem(QMenu& menu, ModelBinder& binder, const char* name, const QKeySequence& shortcut = {})
{
    // The caption is read from the model's text for the name once, when the item is made;
    // bindAction then keeps enabled and visible in step.
    QAction* action = menu.addAction(Q(binder.model().text(name)));
    // The default empty key sequence leaves "N1" and "N2" without a shortcut.
    action->setShortcut(shortcut);
    binder.bindAction(name, action);
}

QLabel* Swatch(const std::string& colourName, QWidget* parent)
{
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(14, 14);
    // The fill is the mark's background and the border the colour's foreground, both passed as
    // "#rrggbb" names from QColor::name().
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                              .arg(ModelBinder::markBackground(colourName).name(),
                                   ModelBinder::colourOf(colourName, false).name()));
    return swatch;
}

} // namespace

void AddProfileItems(QMenu& file, ModelBinder& binder)
{
    AddItem(file, binder, "mnuSave", QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, binder, "mnuLoad", QKeySequence(Qt::CTRL | Qt::Key_L));
}

void AddPageItems(QMenu& connection, ModelBinder& binder)
{
    AddItem(connection, binder, "mnuRead", QKeySequence(Qt::CTRL | Qt::Key_R));
    AddItem(connection, binder, "mnuWrite", QKeySequence(Qt::CTRL | Qt::Key_W));
    AddItem(connection, binder, "mnuReadAll", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_R));
    AddItem(connection, binder, "mnuWriteAll", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_W));
    connection.addSeparator();
    AddItem(connection, binder, "N1");
    AddItem(connection, binder, "N2");
}

void AddPageToolButtons(QToolBar& toolBar, ModelBinder& binder)
{
    // Short captions keep the bar within the window; the hint says the whole command. Shortcuts
    // belong to the menu items: the same keys on the tool bar would make them ambiguous.
    const std::pair<const char*, QString> buttons[] = {
        {"tbtnRead", QStringLiteral("Прочитать")},
        {"tbtnWrite", QStringLiteral("Записать")},
        {"tbtnReadAll", QStringLiteral("Прочитать все")},
        {"tbtnWriteAll", QStringLiteral("Записать все")},
        {"tbtnDefault", QStringLiteral("По умолчанию")},
        {"tbtnDefaultAll", QStringLiteral("Все по умолчанию")},
        {"tbtnCalcel", QStringLiteral("Остановить")},
    };
    // The caption is fixed here, while the tool tip is the model's hint for the same name.
    for (const auto& [name, caption] : buttons) {
        QAction* action = toolBar.addAction(caption);
        action->setToolTip(Q(binder.model().get(name).hint));
        binder.bindAction(name, action);
    }
}

void SetPageCommands(Session& session, const std::function<void()>& saveProfile,
                     const std::function<void()>& loadProfile,
                     const std::function<void(const std::string&, std::function<void()>)>& set)
{
    // Every command lambda keeps `session` by reference, so the session must outlive whatever
    // `set` stores them in.
    for (const char* name : {"tbtnRead", "mnuRead"})
        set(name, [&session] { session.ReadPageCommand(); });
    for (const char* name : {"tbtnWrite", "mnuWrite"})
        set(name, [&session] { session.WritePageCommand(); });
    for (const char* name : {"tbtnReadAll", "mnuReadAll"})
        set(name, [&session] { session.ReadAllCommand(); });
    for (const char* name : {"tbtnWriteAll", "mnuWriteAll"})
        set(name, [&session] { session.WriteAllCommand(); });
    for (const char* name : {"tbtnDefault", "N1"})
        set(name, [&session] { session.DefaultsCommand(); });
    for (const char* name : {"tbtnDefaultAll", "N2"})
        set(name, [&session] { session.DefaultsAllCommand(); });
    set("tbtnCalcel", [&session] { session.StopCommand(); });
    set("mnuSave", saveProfile);
    set("mnuLoad", loadProfile);
}

QWidget* CreateMarksLegend(ModelBinder& binder, QWidget* parent)
{
    auto* legend = new QWidget(parent);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(Swatch("clBlue", legend));
    row->addWidget(
        new QLabel(QStringLiteral("прочитано из панели или записано и подтверждено"), legend));
    row->addSpacing(16);
    row->addWidget(Swatch("clRed", legend));
    row->addWidget(
        new QLabel(QStringLiteral("не прочитано или не записано"), legend));
    row->addSpacing(16);
    // The third swatch takes its colour from kDifferenceColour rather than a literal name.
    row->addWidget(Swatch(kDifferenceColour, legend));
    row->addWidget(new QLabel(QStringLiteral("отличается от профиля"), legend));
    row->addStretch(1);
    // The model shows the legend with the page commands.
    binder.bind(kMarksLegend, legend);
    return legend;
}

} // namespace nvx
