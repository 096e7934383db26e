// The main window's page commands (read and write page, read all, write all, defaults, stop, save
// and load profile): which page shows them and when each may run. Toolkit-free, interface thread.
#pragma once

#include "core/FormModel.h"

namespace nvx {

// The legend of the exchange marks, shown with the page commands.
inline constexpr const char* kMarksLegend = "lbMarks";

// The motion-sensor page keeps its own single button; every panel page shows the commands.
bool ShowsPageCommands(int pageId);
// Reading and writing the page mean nothing on the online log and the signal map.
bool ReadAndWriteApply(int pageId);
// Shows or hides the commands and the legend for the page now shown.
void ShowPageCommandsFor(FormModel& mainForm, int pageId);

// A menu item acts only while its tool button (and its menu) may: the link locks the tool
// buttons and the menus, and the item's shortcut must not slip past that lock.
void FollowToolButtons(FormModel& mainForm, const std::string& changed);

// Stop is offered only while a job runs.
void SetStopOffered(FormModel& mainForm, bool running);

} // namespace nvx
