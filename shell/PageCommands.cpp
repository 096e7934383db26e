/*
 * Decides which page commands the main window shows for the current page, and keeps each menu
 * item's enabled state in step with its tool button and its menu. ShowPageCommandsFor runs when
 * the page changes, FollowToolButtons when a tool button or menu changes, and SetStopOffered when
 * a job starts or ends. Every setter writes a control only when its state actually changes.
 */
#include "shell/PageCommands.h"

#include <string_view>

#include "device/PageDirectory.h"

namespace nvx {

namespace {

// A menu item, the tool button whose state it shares (none: the menu alone) and its menu.
struct MenuCommand {
    const char* item;
    const char* toolButton;
    const char* menu;
};
// N1 and N2 follow the defaults buttons, while save and load have no button and follow their menu
// alone.
constexpr MenuCommand kMenuCommands[] = {
    {"mnuRead", "tbtnRead", "mnuConnections"},
    {"mnuWrite", "tbtnWrite", "mnuConnections"},
    {"mnuReadAll", "tbtnReadAll", "mnuConnections"},
    {"mnuWriteAll", "tbtnWriteAll", "mnuConnections"},
    {"N1", "tbtnDefault", "mnuConnections"},
    {"N2", "tbtnDefaultAll", "mnuConnections"},
    {"mnuSave", nullptr, "mnuFile"},
    {"mnuLoad", nullptr, "mnuFile"},
};

constexpr const char* kShownWithPages[] = {"tbtnRead",    "tbtnWrite",      "tbtnReadAll", "tbtnWriteAll",
                                           "tbtnDefault", "tbtnDefaultAll", "tbtnCalcel",  "mnuRead",
                                           "mnuWrite",    "mnuReadAll",     "mnuWriteAll", "N1",
                                           "N2",          "mnuSave",        "mnuLoad",     kMarksLegend};

constexpr const char* kStop = "tbtnCalcel";

} // namespace

bool ShowsPageCommands(int pageId)
{
    // Only the motion-sensor page hides the commands.
    return pageId != page_id::kMotionSensor;
}

bool ReadAndWriteApply(int pageId)
{
    return pageId != page_id::kOnlineLog && pageId != page_id::kSignalTable;
}

void ShowPageCommandsFor(FormModel& mainForm, int pageId)
{
    const bool shown = ShowsPageCommands(pageId);
    // Each control is set only when its state differs, so controls that are already right are left
    // alone.
    for (const char* name : kShownWithPages)
        if (mainForm.visible(name) != shown)
            mainForm.setVisible(name, shown);
    // The online log, the signal map and the history mark no fields: their colours are the events'
    // and the signals' own, which the legend would only confuse.
    const bool legend = shown && ReadAndWriteApply(pageId) && pageId != page_id::kHistory;
    // On the history page, for example, the commands are shown but the legend stays hidden.
    if (mainForm.visible(kMarksLegend) != legend)
        mainForm.setVisible(kMarksLegend, legend);
}

void FollowToolButtons(FormModel& mainForm, const std::string& changed)
{
    for (const MenuCommand& command : kMenuCommands) {
        // Rows that involve neither the changed control nor its menu are skipped, so a change of a
        // menu updates every item in it.
        if (changed != command.menu && (!command.toolButton || changed != command.toolButton))
            continue;
        // For example, if tbtnRead is disabled while mnuConnections is enabled, mnuRead is
        // disabled.
        const bool enabled =
            mainForm.enabled(command.menu) && (!command.toolButton || mainForm.enabled(command.toolButton));
        if (mainForm.enabled(command.item) != enabled)
            mainForm.setEnabled(command.item, enabled);
    }
}

void SetStopOffered(FormModel& mainForm, bool running)
{
    // The stop button is also in the shown-with-pages list, so this sets only whether it is
    // enabled, not whether it is visible.
    if (mainForm.enabled(kStop) != running)
        mainForm.setEnabled(kStop, running);
}

} // namespace nvx
