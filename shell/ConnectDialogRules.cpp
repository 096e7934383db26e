/*
 * Keeps the connect dialog's controls in a toolkit-free form model: the port list, the search
 * progress bar, the phone list, the link choice and the master key. PortItems turns ports into
 * list texts; FillPortList and RefreshPortList put them in the list while keeping a typed device
 * path or the port chosen before. SearchFromDialog empties the list, steps the progress bar once
 * per probed port through SearchPorts, and ends with either the found port alone in the list or a
 * warning text.
 */
#include "shell/ConnectDialogRules.h"

#include <algorithm>

#include "core/PhoneList.h"
#include "device/FactoryDefaults.h"
#include "serial/PortOpenAdvice.h"
#include "shell/Session.h"

namespace nvx {

namespace {

constexpr const char* kPorts = "ComPorts";
constexpr const char* kProgress = "ProgressBar1";

bool IsPath(const std::string& port)
{
    // A slash marks a device path typed by the user rather than a listed port, and such text is
    // kept as it stands.
    return port.find('/') != std::string::npos;
}

// A search that could not look at every port says so: "not found" alone would send the user hunting
// for a cable fault when the ports were closed to them.
std::string NotFoundWarning(const std::vector<std::string>& denied)
{
    // The plain warning is used only when no port was skipped for lack of access rights.
    if (denied.empty())
        return kDeviceNotFound;
    std::string names;
    for (const std::string& port : denied)
        names += (names.empty() ? "" : ", ") + port;
    // The reason and remedy are taken from the first denied port alone, even when several were
    // skipped.
    const PortOpenAdvice advice = AdviseOnDeniedPort(DevicePathOf(denied.front()));
    return std::string(kDeviceNotFound) + "\nПропущены порты без прав доступа: " + names + ".\n" +
           advice.reason + "\n" + advice.remedy;
}

} // namespace

std::vector<std::string> PortItems(const std::vector<SerialPort>& ports)
{
    std::vector<std::string> items;
    items.reserve(ports.size());
    for (const SerialPort& port : ports)
        items.push_back(PortItemText(port));
    return items;
}

void FillPortList(FormModel& dialog, const std::vector<std::string>& items)
{
    std::vector<std::string> sorted = items;
    // A stable sort keeps items that compare equal in the order they were given.
    std::stable_sort(sorted.begin(), sorted.end(), AlphabeticalLess);
    const std::string typed = dialog.text(kPorts);
    // This is decided before the update because the update replaces the list.
    const bool keepTyped = IsPath(PortNameOf(typed));
    dialog.update(kPorts, [&](Control& c) {
        c.items = sorted;
        if (keepTyped) {
            // An index of -1 means the shown text is not one of the list items.
            c.index = -1;
            c.text = typed;
        } else {
            c.index = sorted.empty() ? -1 : 0;
            c.text = sorted.empty() ? std::string() : sorted.front();
        }
    });
}

void RefreshPortList(FormModel& dialog, const std::vector<std::string>& items)
{
    // The old port name is read first because FillPortList moves the selection to the first item.
    const std::string port = PortNameOf(dialog.text(kPorts));
    FillPortList(dialog, items);
    if (port.empty() || IsPath(port))
        return;
    dialog.update(kPorts, [&](Control& c) {
        // If no item has the old name, the first item chosen by FillPortList stays selected.
        for (std::size_t i = 0; i < c.items.size(); ++i)
            if (PortNameOf(c.items[i]) == port) {
                c.index = static_cast<int>(i);
                c.text = c.items[i];
                return;
            }
    });
}

SearchOutcome SearchFromDialog(FormModel& dialog, const PortProbe& probe,
                               const std::vector<std::string>& ports,
                               const std::function<void()>& yieldToWindow)
{
    auto yield = [&] {
        if (yieldToWindow)
            yieldToWindow();
    };
    // The list is emptied so that no stale port can be chosen while the search runs.
    dialog.update(kPorts, [](Control& c) {
        c.items.clear();
        c.index = -1;
        c.text.clear();
    });
    dialog.update(kProgress, [&](Control& c) {
        c.minimum = 0;
        // Each probed port adds one, so with 4 ports and an answer on the 2nd, the bar stops at 2
        // of 4.
        c.maximum = static_cast<int>(ports.size());
        c.value = 0;
        c.visible = true;
    });
    // Lets the window repaint before the first probe blocks this thread.
    yield();
    const PortSearchResult result = SearchPorts(probe, ports, [&](const std::string&) {
        dialog.update(kProgress, [](Control& c) { ++c.value; });
        yield();
    });
    const std::optional<std::string>& found = result.found;
    // The bar is hidden whatever the outcome.
    dialog.setVisible(kProgress, false);
    if (!found)
        return {false, NotFoundWarning(result.denied)};
    dialog.update(kPorts, [&](Control& c) {
        c.items = {*found};
        c.index = 0;
        c.text = *found;
    });
    return {true, {}};
}

void RememberDialledPhone(FormModel& dialog)
{
    const std::string number = dialog.text("Phones");
    dialog.update("Phones", [&](Control& c) { c.items = RememberPhone(std::move(c.items), number); });
}

void ApplyLinkChoice(FormModel& dialog)
{
    const bool modem = dialog.checked("rb2");
    dialog.setEnabled("Label2", modem);
    dialog.setEnabled("Phones", modem);
}

void LeaveMasterKey(FormModel& dialog)
{
    // A master key left empty is filled with the factory value.
    if (dialog.text("meMasterKey").empty())
        dialog.setText("meMasterKey", kFactoryMasterKey);
}

} // namespace nvx
