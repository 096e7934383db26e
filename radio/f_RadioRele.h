// One radio relay's page (relay u of 5): six output tabs, each with the reactions of its output to
// the five events of the six partitions and its three own states, the palette that changes a cell,
// the relay's loop partition and the read and write of the relay's current state. Cells hold a
// reaction index (their control's index). Rules run on the interface thread; the read and the
// write on the link thread.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/fIn.h"
#include "radio/RelayWire.h"

namespace nvx {

class TFormRadioReleAll;

// What the template commands ask the user; the view sets them, tests script them. Unset: the
// question is answered No and a name is not given.
struct RelayTemplateDialogs {
    // Input box: title, prompt, proposed text; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)>
        askName;
    std::function<bool(const std::string& text)> confirm; // Yes/No (Yes/Cancel for an overwrite)
    std::function<void(const std::string& text)> showError;
};

class TformRadioRele : public TformIncl {
public:
    static constexpr const char* kPalette = "ButtonGroup";
    static constexpr const char* kPartitionList = "SectionNumberCombo";
    static constexpr const char* kTabs = "PageControl1";
    static constexpr const char* kTemplates = "TemplatesComboBox";
    static constexpr const char* kNewTemplateName = "Новый шаблон настройки радиореле";

    TformRadioRele(TDevVeltra& device, TFormRadioReleAll& list, int relay);

    int Relay() const { return relay_; }

    // "R" + r + "R" + p + "S" + k: output r's reaction to event k of partition p.
    static std::string EventCellName(int output, int partition, int event);
    // "R" + r + "S" + j: output r's state j (1 current, 2 link lost, 3 power restored).
    static std::string StateCellName(int output, int state);
    // Whether a control of the page is an event cell or a state cell.
    static bool IsEventCell(const std::string& name);
    static bool IsStateCell(const std::string& name);

    // A cell's reaction index (interface or link thread).
    int Reaction(const std::string& cell) const { return form_.index(cell); }

    // Palette: a click on a cell offers its reactions (13 for an event cell, 5 for a state cell);
    // choosing one sets the cell and hides the palette. Interface thread.
    void ClickCell(const std::string& cell);
    std::string PaletteCell() const { return paletteCell_; }
    int PaletteChoices() const;
    void ChooseReaction(int reaction);
    void HidePalette();

    // The "+df" state value of the page's state cells, in the order the panel takes them.
    std::array<int, kStateBytes> StateReactions() const;

    // Templates (interface thread): the names in the folder into the list, the page saved under a
    // name the user gives, a template chosen in the list put into the cells, the chosen one deleted.
    void SetTemplateDialogs(RelayTemplateDialogs dialogs) { dialogs_ = std::move(dialogs); }
    void RefreshTemplates();
    void SaveTemplate();
    void ApplyTemplate(const std::string& name);
    void DeleteTemplate();

    // Page read and write (link thread).
    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;

    // The settings file keeps every cell by name (its reaction index) and the partition item; a
    // file without the section leaves the page as it is, a value outside the reactions is not taken.
    void LoadState(const IniFile& ini) override;
    void SaveState(IniFile& ini) override;
    std::vector<std::string> UnsendableValues() const override { return refusedValues_; }

    bool EmptiedBeforeRead() const override { return false; }
    // The write command keeps the marks: a cell the last exchange failed stays marked.
    void ClearMarks() override {}

private:
    void OnControlChanged(const std::string& name);
    void StartJob(std::uint8_t job);
    std::string ChosenTemplate() const;
    void ShowError(const std::string& text);

    TDevVeltra& device_;
    TFormRadioReleAll& list_;
    int relay_;
    RelayTemplateDialogs dialogs_;
    std::vector<std::string> refusedValues_; // interface thread
    std::string paletteCell_;                // interface thread
    int subscription_ = 0;
};

} // namespace nvx
