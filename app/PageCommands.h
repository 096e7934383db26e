// The window's page commands: the menu items and tool buttons that read and write the shown page
// or all pages, restore defaults, stop, and save or load a settings profile, with their shortcuts,
// bound to the main window's model and running the session's commands; and the legend of the
// exchange marks shown with them. Interface thread.
#pragma once

#include <functional>
#include <string>

class QMenu;
class QToolBar;
class QWidget;

namespace nvx {

class ModelBinder;
class Session;

// Puts the profile commands into the "Файл" menu.
void AddProfileItems(QMenu& file, ModelBinder& binder);
// Puts read, write, read all, write all and the defaults into the "Соединение" menu.
void AddPageItems(QMenu& connection, ModelBinder& binder);
// Puts the tool buttons of the page commands, stop included, onto the tool bar.
void AddPageToolButtons(QToolBar& toolBar, ModelBinder& binder);

// Runs `set(name, command)` for every page command: the session's commands and the window's own
// profile commands.
void SetPageCommands(Session& session, const std::function<void()>& saveProfile,
                     const std::function<void()>& loadProfile,
                     const std::function<void(const std::string&, std::function<void()>)>& set);

// What the blue and red marks of the fields mean; shown and hidden by the model with the commands.
QWidget* CreateMarksLegend(ModelBinder& binder, QWidget* parent);

} // namespace nvx
