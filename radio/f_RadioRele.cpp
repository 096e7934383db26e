/*
 * Models one radio relay's page. For each output there is a grid of event cells (partition ×
 * event) and a row of state cells; every cell is a radio group whose index is the chosen reaction.
 * A click on a cell stores it in paletteCell_ and shows the palette, and ChooseReaction writes the
 * chosen index to that cell and hides the palette again. Templates save and load the cells listed
 * by RelayTemplateCells through list_.Templates(), and LoadState/SaveState keep the same cells and
 * the partition choice in the page's settings section. Reading fetches the relay table when it is
 * due and then the states; writing sends the state reactions first, then the table.
 */
#include "radio/f_RadioRele.h"

#include <algorithm>

#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"
#include "radio/RelayTableExchange.h"
#include "radio/RelayTemplates.h"
#include "radio/f_RadioReleAll.h"

namespace nvx {

namespace {

// "R" digit "R" digit "S" digit, or "R" digit "S" digit, each digit within its range.
bool DigitIn(char c, int last)
{
    // Cell names carry single digits, so '0' and anything above last are rejected. With last 6,
    // only '1'..'6' pass.
    return c >= '1' && c <= static_cast<char>('0' + last);
}

} // namespace

// The form name and page id both include the relay number: relay 3 gives "formRadioRele03" and
// page_id::kRelayList + 3.
TformRadioRele::TformRadioRele(TDevVeltra& device, TFormRadioReleAll& list, int relay)
    : TformIncl("formRadioRele0" + std::to_string(relay), page_id::kRelayList + relay, "Настройка радиореле"),
      device_(device), list_(list), relay_(relay)
{
    form_.add("lbHeading", ControlKind::Label, "Радиореле №" + std::to_string(relay));
    form_.add(kTabs, ControlKind::Other).index = 0;
    for (int output = 1; output <= kRelayOutputs; ++output) {
        form_.add("TabSheet" + std::to_string(output), ControlKind::Other, "Реле " + std::to_string(output));
        for (int partition = 1; partition <= kRelayPartitions; ++partition)
            for (int event = 1; event <= kRelayEvents; ++event) {
                const std::string name = EventCellName(output, partition, event);
                // Event cells start at kNoReaction, which is also their hint. State cells below
                // start at 0.
                form_.add(name, ControlKind::RadioGroup, {}, std::to_string(kNoReaction)).index = kNoReaction;
                form_.setAction(name, [this, name] { ClickCell(name); });
            }
        for (int state = 1; state <= kRelayStates; ++state) {
            const std::string name = StateCellName(output, state);
            form_.add(name, ControlKind::RadioGroup, {}, "0").index = 0;
            form_.setAction(name, [this, name] { ClickCell(name); });
        }
    }
    Control& partitions = form_.add(kPartitionList, ControlKind::ComboBox, "1", "1");
    partitions.items = {"1", "2", "3", "4", "5", "6"};
    partitions.index = 0;
    form_.add("BitBtn1", ControlKind::Button, "Прочитать текущее состояние");
    form_.add("BitBtn2", ControlKind::Button, "Записать текущее состояние");
    // Each button sets a link job (3 or 4) through StartJob, which does nothing without a link.
    form_.setAction("BitBtn1", [this] { StartJob(3); });
    form_.setAction("BitBtn2", [this] { StartJob(4); });
    // The palette stays hidden until ClickCell shows it for a cell.
    form_.add(kPalette, ControlKind::Other).visible = false;
    form_.add(kTemplates, ControlKind::ComboBox).index = -1;
    form_.add("SpeedButton1", ControlKind::SpeedButton, "Сохранить шаблон");
    form_.add("SpeedButton2", ControlKind::SpeedButton, "Удалить шаблон");
    form_.add("SpeedButton3", ControlKind::SpeedButton, "Обновить список шаблонов");
    form_.setAction("SpeedButton1", [this] { SaveTemplate(); });
    form_.setAction("SpeedButton2", [this] { DeleteTemplate(); });
    form_.setAction("SpeedButton3", [this] { RefreshTemplates(); });

    subscription_ = form_.subscribe([this](const std::string& name) { OnControlChanged(name); });
}

std::string TformRadioRele::EventCellName(int output, int partition, int event)
{
    // Output 2, partition 3, event 1 gives "R2R3S1". StateCellName(2, 4) gives "R2S4".
    return "R" + std::to_string(output) + "R" + std::to_string(partition) + "S" + std::to_string(event);
}

std::string TformRadioRele::StateCellName(int output, int state)
{
    return "R" + std::to_string(output) + "S" + std::to_string(state);
}

bool TformRadioRele::IsEventCell(const std::string& name)
{
    // The exact length keeps names such as "R2R3S1x" or "R2R3S" from counting as cells.
    return name.size() == 6 && name[0] == 'R' && DigitIn(name[1], kRelayOutputs) && name[2] == 'R' &&
           DigitIn(name[3], kRelayPartitions) && name[4] == 'S' && DigitIn(name[5], kRelayEvents);
}

bool TformRadioRele::IsStateCell(const std::string& name)
{
    return name.size() == 4 && name[0] == 'R' && DigitIn(name[1], kRelayOutputs) && name[2] == 'S' &&
           DigitIn(name[3], kRelayStates);
}

void TformRadioRele::ClickCell(const std::string& cell)
{
    // Only cell names reach the palette, so paletteCell_ always holds a valid cell or is empty.
    if (!IsEventCell(cell) && !IsStateCell(cell))
        return;
    paletteCell_ = cell;
    form_.setVisible(kPalette, true);
}

int TformRadioRele::PaletteChoices() const
{
    // The number of choices depends on whether the palette was opened from a state cell or an
    // event cell.
    return IsStateCell(paletteCell_) ? kStateReactions : kReactions;
}

void TformRadioRele::ChooseReaction(int reaction)
{
    // With no cell, or a reaction outside 0..PaletteChoices()-1, nothing changes and the palette
    // stays open.
    if (paletteCell_.empty() || reaction < 0 || reaction >= PaletteChoices())
        return;
    form_.setIndex(paletteCell_, reaction);
    HidePalette();
}

void TformRadioRele::HidePalette()
{
    paletteCell_.clear();
    form_.setVisible(kPalette, false);
}

std::array<int, kStateBytes> TformRadioRele::StateReactions() const
{
    std::array<int, kStateBytes> reactions{};
    // The reactions are laid out state by state: all outputs of state 1, then all outputs of state
    // 2, at index (state-1)*kRelayOutputs + output-1.
    for (int state = 1; state <= kRelayStates; ++state)
        for (int output = 1; output <= kRelayOutputs; ++output)
            reactions[static_cast<std::size_t>((state - 1) * kRelayOutputs + output - 1)] =
                form_.index(StateCellName(output, state));
    return reactions;
}

void TformRadioRele::OnControlChanged(const std::string& name)
{
    if (name != form_.name())
        return;
    if (JustShown(name)) {
        form_.setIndex(kTabs, 0);
        RefreshTemplates();
    }
    // When the page is hidden while the palette is up, the palette closes, so a stale paletteCell_
    // is not left behind.
    if (!form_.visible(name) && form_.visible(kPalette))
        HidePalette();
}

void TformRadioRele::StartJob(std::uint8_t job)
{
    if (TModem* link = device_.Link())
        link->SetJob(job);
}

std::string TformRadioRele::ChosenTemplate() const
{
    const Control list = form_.get(kTemplates);
    // An index of -1, or one past the items, gives an empty name.
    return list.index >= 0 && static_cast<std::size_t>(list.index) < list.items.size()
               ? list.items[static_cast<std::size_t>(list.index)]
               : std::string();
}

void TformRadioRele::ShowError(const std::string& text)
{
    // Without a showError handler the error text is dropped.
    if (dialogs_.showError)
        dialogs_.showError(text);
}

void TformRadioRele::RefreshTemplates()
{
    const std::string chosen = ChosenTemplate();
    const std::vector<std::string> names = list_.Templates().List();
    form_.update(kTemplates, [&](Control& c) {
        c.items = names;
        const auto found = std::find(names.begin(), names.end(), chosen);
        // The earlier selection is kept by name if it is still listed; otherwise the list shows no
        // selection and empty text.
        c.index = found == names.end() ? -1 : static_cast<int>(found - names.begin());
        c.text = c.index < 0 ? std::string() : chosen;
    });
}

void TformRadioRele::SaveTemplate()
{
    const std::string chosen = ChosenTemplate();
    // Without a name dialog nothing is saved. The proposed name is the chosen template, or
    // kNewTemplateName when none is chosen.
    if (!dialogs_.askName)
        return;
    const auto name = dialogs_.askName("Сохранение шаблона", "Укажите имя нового шаблона",
                                       chosen.empty() ? kNewTemplateName : chosen);
    if (!name)
        return;
    if (const std::string problem = RelayTemplateNameProblem(*name); !problem.empty()) {
        ShowError(problem);
        return;
    }
    // Overwriting an existing name, matched ignoring letter case, needs a yes from confirm. An
    // unset confirm counts as no.
    if (list_.Templates().FindNoCase(*name) &&
        !(dialogs_.confirm && dialogs_.confirm("Шаблон с таким именем существует.\r\nПерезаписать?")))
        return;
    RelayTemplate records{};
    const std::vector<std::string>& cells = RelayTemplateCells();
    // records[i] holds the index of RelayTemplateCells()[i]; ApplyTemplate reads it back in the
    // same order.
    for (std::size_t i = 0; i < cells.size(); ++i)
        records[i] = form_.index(cells[i]);
    // Another letter case of an existing name overwrites that file, not a second one beside it.
    const std::string fileName = list_.Templates().FindNoCase(*name).value_or(*name);
    std::string error;
    if (!list_.Templates().Save(fileName, records, error)) {
        ShowError(error);
        return;
    }
    // After the save the list is refreshed and the saved file name is selected, if it appears
    // there.
    RefreshTemplates();
    const std::vector<std::string> names = form_.get(kTemplates).items;
    const auto found = std::find(names.begin(), names.end(), fileName);
    if (found != names.end()) {
        form_.setIndex(kTemplates, static_cast<int>(found - names.begin()));
        form_.setText(kTemplates, fileName);
    }
}

void TformRadioRele::ApplyTemplate(const std::string& name)
{
    std::string error;
    const auto records = list_.Templates().Load(name, error);
    if (!records) {
        // A failed load with an empty error text is silent.
        if (!error.empty())
            ShowError(error);
        return;
    }
    const std::vector<std::string>& cells = RelayTemplateCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        form_.setIndex(cells[i], (*records)[i]);
}

void TformRadioRele::DeleteTemplate()
{
    const std::string chosen = ChosenTemplate();
    // Deleting needs a chosen template and a yes from confirm.
    if (chosen.empty() || !dialogs_.confirm ||
        !dialogs_.confirm("Вы действительно хотите удалить шаблон \"" + chosen + "\""))
        return;
    if (!list_.Templates().Remove(chosen))
        ShowError("Не могу удалить шаблон \"" + chosen + "\"");
    // The list is refreshed even after a failed remove.
    RefreshTemplates();
}

void TformRadioRele::LoadState(const IniFile& ini)
{
    // refusedValues_ is rebuilt on each load. Missing keys leave cells as they are, and
    // out-of-range values are listed in refusedValues_ instead of being applied.
    refusedValues_.clear();
    const std::string& section = form_.name();
    if (!ini.SectionExists(section))
        return;
    auto load = [&](const std::string& name, int count) {
        if (!ini.ValueExists(section, name))
            return;
        const int value = ini.ReadInteger(section, name, -1);
        if (value >= 0 && value < count)
            form_.setIndex(name, value);
        else
            refusedValues_.push_back(name);
    };
    for (const std::string& cell : RelayTemplateCells())
        load(cell, kReactions);
    load(kPartitionList, kRelayPartitions);
}

void TformRadioRele::SaveState(IniFile& ini)
{
    const std::string& section = form_.name();
    for (const std::string& cell : RelayTemplateCells())
        ini.WriteInteger(section, cell, form_.index(cell));
    // A list with no selection (-1) is saved as 0.
    ini.WriteInteger(section, kPartitionList, std::max(form_.index(kPartitionList), 0));
}

void TformRadioRele::ReadFromDevice(TDevVeltra& device)
{
    // A table fetched here is shown too: cells left as they were would pass for the panel's
    // reactions (a profile saved after this read would keep them as read).
    if (device.relayTable.FetchDue()) {
        FetchRelayTable(device);
        ShowRelayTable(device, *this);
    }
    // States are fetched after the table, unless an abort came first.
    if (!device.abortState)
        FetchRelayStates(device, list_);
}

void TformRadioRele::WriteToDevice(TDevVeltra& device)
{
    const std::string command = RelayStatesWrite(relay_, StateReactions());
    // The command is remembered in list_ before it is sent, whatever the answer.
    list_.RememberStateCommand(command);
    // The current state is what the relay does now: a refusal must not look written.
    const bool written = SendAccepted(device, command);
    if (!written)
        device.Log("Ошибка записи состояния радиореле " + std::to_string(relay_));
    for (int state = 1; state <= kRelayStates; ++state)
        for (int output = 1; output <= kRelayOutputs; ++output) {
            const ControlRef cell{&form_, StateCellName(output, state)};
            // After a refusal every state cell is marked failed. After acceptance, only cells
            // coloured "clRed" are marked pending.
            if (!written)
                device.MarkFailed(cell);
            else if (form_.get(cell.name).color == "clRed")
                device.MarkPending(cell);
        }
    // The table is written only when no abort is set and the link is not stopping.
    if (!device.abortState && !device.LinkStopping())
        WriteRelayTable(device, list_);
}

} // namespace nvx
