/*
 * Turns each queued interface element into changes on form models. ApplyElement dispatches on the
 * element's numeric kind, checks its type with As, and hands it to one Apply function. Control
 * commands go through ApplyControlCommand, which edits the control inside FormModel::update with a
 * kind-specific ApplyTo function that returns a FollowUp. RunFollowUp then calls the control's
 * event handler after update has returned. Lists, grids, sliders and the status bar are edited the
 * same way, while DrainTargets callbacks carry log lines, messages, relay refreshes and diagram
 * redraws out. Malformed numbers and bad indexes throw to the caller.
 */
#include "core/FormFunc.h"

#include "core/LoopReading.h"
#include "core/TextLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace nvx {

namespace {

// Shown through targets.showMessage, with an empty title, when a command to a page tree throws.
const char* const kTreeAccessError = "Ошибка доступа к дереву закладок!";

// What a command asks of the control's event handler, run once the model is unlocked.
enum class FollowUp { None, Trigger, ClickRadio };

// Only ASCII letters are lowered; any other byte, including each byte of a multi-byte UTF-8
// character, is copied unchanged.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

// The second argument must already be lower case, since only the first is lowered:
// EqualsNoCase("Click", "click") is true.
bool EqualsNoCase(std::string_view text, std::string_view lowerWord)
{
    return LowerAscii(text) == lowerWord;
}

// Matches anywhere in the text, so "setCaption" contains "caption".
bool ContainsNoCase(std::string_view text, std::string_view lowerWord)
{
    return LowerAscii(text).find(lowerWord) != std::string::npos;
}

// The text without its first `count` characters (UTF-8 code points, not bytes).
std::string DropCharacters(std::string_view text, std::size_t count)
{
    // Each step moves past one lead byte and then past every continuation byte (10xxxxxx), so a
    // two-byte Cyrillic letter counts as one character; a count beyond the text yields an empty
    // string.
    std::size_t pos = 0;
    for (; count > 0 && pos < text.size(); --count) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return std::string(text.substr(pos));
}

std::string_view TrimBlanks(std::string_view text)
{
    // Only spaces and tabs are trimmed; an all-blank text becomes empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> TryParseInt(std::string_view text)
{
    // std::from_chars takes no leading '+', so one is removed by hand, but not before a '-', so
    // "+-3" stays invalid; "+12" gives 12.
    std::string_view digits = TrimBlanks(text);
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    // The whole trimmed text must be the number: "12a", "", or a value outside int all give
    // nullopt.
    if (digits.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

int ParseInt(std::string_view text)
{
    if (auto value = TryParseInt(text))
        return *value;
    // The exception carries the untrimmed text, which is what the sender sent.
    throw std::invalid_argument("not a number: \"" + std::string(text) + "\"");
}

// "true" in any case or a non-zero number.
bool ReadsAsTrue(std::string_view text)
{
    // "TRUE" and "True" count; otherwise " 2.5 " or "-1" read as true, while "0", "0.0", "",
    // "false" and "yes" read as false.
    if (EqualsNoCase(text, "true"))
        return true;
    const std::string_view number = TrimBlanks(text);
    double value = 0;
    const char* end = number.data() + number.size();
    auto [stop, error] = std::from_chars(number.data(), end, value);
    return !number.empty() && error == std::errc{} && stop == end && value != 0;
}

// Relay pages ask for a refresh with "radio" + page number. Only that exact form counts: a value
// read from the panel that merely contains the word (an SMS text, a name) is shown like any other.
std::optional<int> RelayRefreshPage(const std::string& text)
{
    // Case-sensitive: "Radio3" is no refresh request; "radio3" and "radio 3" give 3, and "radio"
    // alone gives nullopt.
    if (!text.starts_with("radio"))
        return std::nullopt;
    return TryParseInt(std::string_view(text).substr(5));
}

std::string& Cell(Control& grid, int row, int column)
{
    // Negative indexes throw rather than wrap through the size_t casts below.
    if (row < 0 || column < 0)
        throw std::out_of_range("no cell " + std::to_string(column) + "," + std::to_string(row));
    // The grid grows on demand, and only the addressed row is widened, so rows can have different
    // lengths.
    if (grid.cells.size() <= static_cast<std::size_t>(row))
        grid.cells.resize(row + 1);
    auto& cells = grid.cells[row];
    if (cells.size() <= static_cast<std::size_t>(column))
        cells.resize(column + 1);
    return cells[column];
}

// Scrolls so that the last row is visible and selects it.
void ShowLastRow(Control& grid)
{
    // With 12 rows, 10 visible and 1 fixed, topRow becomes 2; with 10 rows or fewer the scroll
    // position is left as it is.
    const int rows = static_cast<int>(grid.cells.size());
    if (rows > grid.visibleRows)
        grid.topRow = std::max(grid.fixedRows, rows - grid.visibleRows);
    // On an empty grid this sets index to -1, no selection.
    grid.index = rows - 1;
}


// A combo's text follows its selected item.
void SelectItem(Control& combo, int index)
{
    combo.index = index;
    // An index out of range is still stored, but the text is cleared.
    const bool exists = index >= 0 && static_cast<std::size_t>(index) < combo.items.size();
    combo.text = exists ? combo.items[index] : std::string{};
}

int NodeByNumber(const Control& tree, int number)
{
    // Out-of-range numbers map to -1, which SelectNode treats as nothing to select.
    return number >= 0 && static_cast<std::size_t>(number) < tree.items.size() ? number : -1;
}

// The last node with the page identifier, as the tree's own search finds it.
int NodeByPageId(const Control& tree, int pageId)
{
    // Searching backwards finds the last match; for itemIds {7, 3, 7} and id 7, found is rbegin
    // and rend - found - 1 = 3 - 0 - 1 = 2.
    const auto found = std::find(tree.itemIds.rbegin(), tree.itemIds.rend(), pageId);
    return found == tree.itemIds.rend() ? -1 : static_cast<int>(tree.itemIds.rend() - found - 1);
}

FollowUp SelectNode(Control& tree, int node)
{
    // No node was found, so the tree is left as it is and its handler does not run.
    if (node < 0)
        return FollowUp::None;
    tree.index = node;
    return FollowUp::Trigger;
}

void ApplyToLabel(Control& label, const std::string& text)
{
    // The redraw marker changes nothing in the model.
    if (text == "Repaint12345")
        return;
    // The enable words change enabled only; the label keeps its text.
    if (text == "enabletrue" || text == "enablefalse") {
        label.enabled = text == "enabletrue";
        return;
    }
    // Two fixed texts also set the font colour, green for the first and red for the second, and
    // are then shown like any other text.
    if (text == "СОЕДИНЕНИЕ УСТАНОВЛЕНО")
        label.fontColor = "clGreen";
    else if (text == "СОЕДИНЕНИЕ РАЗОРВАНО")
        label.fontColor = "clRed";
    label.text = text;
}

void ApplyToCheckBox(Control& box, const std::string& text)
{
    // Any text other than "true" or "false" sets enabled, and only "enabletrue" enables, so
    // "enablefalse" or any other word disables.
    if (text == "true" || text == "false")
        box.checked = text == "true";
    else
        box.enabled = text == "enabletrue";
}

FollowUp ApplyToButton(Control& button, const std::string& text)
{
    // The checks run in this order, so a text containing "caption" anywhere is always a caption,
    // and the first seven characters, the length of "caption", are dropped.
    if (ContainsNoCase(text, "caption"))
        button.text = DropCharacters(text, 7);
    else if (button.kind == ControlKind::StyledButton && ContainsNoCase(text, "tag"))
        button.tag = ParseInt(DropCharacters(text, 3));
    else if (text == "enabletrue" || text == "enablefalse")
        button.enabled = text == "enabletrue";
    else if (EqualsNoCase(text, "click"))
        return FollowUp::Trigger;
    else
        button.enabled = ReadsAsTrue(text);
    return FollowUp::None;
}

void ApplyToComboBox(Control& combo, const std::string& text)
{
    // A leading 't' carries the text itself ("t5 min" sets text "5 min" and selects the item equal
    // to it, or -1); anything else must be an item index.
    if (!text.starts_with('t')) {
        SelectItem(combo, ParseInt(text));
        return;
    }
    combo.text = text.substr(1);
    const auto found = std::find(combo.items.begin(), combo.items.end(), combo.text);
    combo.index = found == combo.items.end() ? -1 : static_cast<int>(found - combo.items.begin());
}

void ApplyToProgressBar(Control& bar, const std::string& text)
{
    // The redraw marker is skipped; any other word must parse as an int or ParseInt throws.
    if (text == "show" || text == "hide")
        bar.visible = text == "show";
    else if (text != "Repaint12345")
        bar.value = ParseInt(text);
}

void ApplyToGrid(Control& grid, const std::string& text)
{
    // "*v" + column (3) + row (3) + text: "*v002005abc" puts "abc" into column 2 of row 5.
    if (text.starts_with("*v")) {
        if (text.size() < 8)
            throw std::invalid_argument("short grid cell command: " + text);
        const std::string_view fields(text);
        const int column = ParseInt(fields.substr(2, 3));
        const int row = ParseInt(fields.substr(5, 3));
        Cell(grid, row, column) = text.substr(8);
    } else if (text.starts_with("*c")) { // a cell's fill: "*c" + column (3) + row (3) + colour, none = unpainted
        if (text.size() < 8)
            throw std::invalid_argument("short grid colour command: " + text);
        const std::string_view fields(text);
        // cellColors is keyed by row then column, so the row field (from 5) comes first in the
        // pair.
        const std::pair<int, int> cell{ParseInt(fields.substr(5, 3)), ParseInt(fields.substr(2, 3))};
        if (text.size() == 8)
            grid.cellColors.erase(cell);
        else
            grid.cellColors[cell] = text.substr(8);
    } else if (!text.starts_with('*')) { // "*r" redraws, other markers are not for the grid
        // A plain number paints column 1 of that row red: "4" sets cellColors[{4, 1}].
        grid.cellColors[{ParseInt(text), 1}] = "clRed";
    }
}

FollowUp ApplyToTree(Control& tree, const std::string& text)
{
    // Only the lower-case words toggle enabled; "True" falls through and must parse as a number.
    if (text == "true" || text == "false") {
        tree.enabled = text == "true";
        return FollowUp::None;
    }
    // A text with '*' anywhere is read as "*" + page identifier: "*17" selects the last node whose
    // id is 17.
    if (text.find('*') != std::string::npos)
        return SelectNode(tree, NodeByPageId(tree, ParseInt(DropCharacters(text, 1))));
    return SelectNode(tree, NodeByNumber(tree, ParseInt(text)));
}

void ApplyToCheckedComboBox(Control& combo, int item)
{
    // itemChecked is first brought to the size of items, so it always has one flag per item.
    combo.itemChecked.resize(combo.items.size(), false);
    // -1 unchecks every item; any other valid index only checks its item, so single items are
    // never unchecked here.
    if (item == -1) {
        std::fill(combo.itemChecked.begin(), combo.itemChecked.end(), false);
        return;
    }
    if (item < 0 || static_cast<std::size_t>(item) >= combo.items.size())
        throw std::out_of_range("no item " + std::to_string(item) + " in " + combo.name);
    combo.itemChecked[item] = true;
}

FollowUp ApplyToControl(Control& c, const std::string& text)
{
    // Runs inside FormModel::update, so it only edits the Control and returns what must happen
    // next instead of calling handlers.
    switch (c.kind) {
    case ControlKind::Shape:
        c.color = text;
        break;
    case ControlKind::SpeedButton:
        c.tag = ParseInt(text);
        break;
    case ControlKind::Label:
    case ControlKind::StyledLabel:
        ApplyToLabel(c, text);
        break;
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
    case ControlKind::Panel:
        c.text = text;
        break;
    case ControlKind::SpinEdit:
        c.value = ParseInt(text);
        c.text = std::to_string(c.value);
        break;
    case ControlKind::CheckBox:
        ApplyToCheckBox(c, text);
        break;
    case ControlKind::RadioButton:
    case ControlKind::StyledRadioButton:
        // Any other text leaves the radio button untouched.
        return text == "true" ? FollowUp::ClickRadio : FollowUp::None;
    case ControlKind::Button:
    case ControlKind::StyledButton:
        return ApplyToButton(c, text);
    case ControlKind::RadioGroup:
        c.index = ParseInt(text);
        break;
    case ControlKind::ToolButton:
        // Case-sensitive, unlike ApplyToButton's "click".
        if (text == "Click")
            return FollowUp::Trigger;
        c.enabled = text == "true";
        break;
    case ControlKind::ExtComboBox:
        SelectItem(c, ParseInt(text));
        break;
    case ControlKind::ComboBox:
        ApplyToComboBox(c, text);
        break;
    case ControlKind::ProgressBar:
        ApplyToProgressBar(c, text);
        break;
    case ControlKind::StringGrid:
        ApplyToGrid(c, text);
        break;
    case ControlKind::Form:
        // Any word other than "show" leaves the form unchanged; showing it also runs its handler.
        if (!EqualsNoCase(text, "show"))
            break;
        c.visible = true;
        return FollowUp::Trigger;
    case ControlKind::PageTree:
        return ApplyToTree(c, text);
    case ControlKind::Memo:
        // Each text is appended as a new line of the memo.
        c.items.push_back(text);
        break;
    case ControlKind::CheckedComboBox:
        ApplyToCheckedComboBox(c, ParseInt(text));
        break;
    default:
        // Kinds without their own case: only "Show" makes them visible, and any other text sets
        // enabled, true only for "true".
        if (text == "Show")
            c.visible = true;
        else
            c.enabled = text == "true";
        break;
    }
    return FollowUp::None;
}

void RunFollowUp(FormModel& form, const std::string& name, FollowUp next)
{
    // A radio is first checked in the model and then its handler runs, just as for a plain
    // trigger.
    if (next == FollowUp::ClickRadio)
        form.checkRadio(name);
    if (next != FollowUp::None)
        form.trigger(name);
}

// Kind-3 commands act only on timers, page trees and menu items; any other kind is left unchanged.
void ApplyComponentCommand(const ControlRef& component, const std::string& text)
{
    if (!component.form)
        return;
    FollowUp next = FollowUp::None;
    component.form->update(component.name, [&](Control& c) {
        switch (c.kind) {
        case ControlKind::Timer:
            c.enabled = text == "true";
            break;
        case ControlKind::PageTree:
            // Unlike ApplyToTree, a text that is not a number is ignored here rather than thrown.
            if (text == "true" || text == "false")
                c.enabled = text == "true";
            else if (auto number = TryParseInt(text))
                next = SelectNode(c, NodeByNumber(c, *number));
            break;
        case ControlKind::MenuItem:
            c.enabled = ReadsAsTrue(text);
            break;
        default:
            break;
        }
    });
    RunFollowUp(*component.form, component.name, next);
}

void ApplyColourCommand(const ControlRef& control, const std::string& colourName)
{
    if (!control.form)
        return;
    // Edits and radio groups get the colour as background; text-like controls get it as font
    // colour; other kinds ignore it.
    control.form->update(control.name, [&](Control& c) {
        switch (c.kind) {
        case ControlKind::Edit:
        case ControlKind::MaskEdit:
        case ControlKind::SpinEdit:
        case ControlKind::RadioGroup: // a relay page's reaction cell: its frame
            c.color = colourName;
            break;
        case ControlKind::CheckBox:
        case ControlKind::Label:
        case ControlKind::StyledLabel:
        case ControlKind::RadioButton:
        case ControlKind::StyledRadioButton:
            c.fontColor = colourName;
            break;
        default:
            break;
        }
    });
}

void ApplySliderCommand(const TTriSliderOut& element, const DrainTargets& targets)
{
    if (!element.slider.form)
        return;
    // With "position", number is the marker code; otherwise number is the thumb index and text the
    // code, and thumbs.at throws on a bad index.
    const bool position = element.text == "position";
    element.slider.form->update(element.slider.name, [&](Control& c) {
        // The sliders count from the lowest code.
        if (position)
            c.marker = element.number - kLowestLoopThresholdCode;
        else
            c.thumbs.at(static_cast<std::size_t>(element.number)) =
                ParseInt(element.text) - kLowestLoopThresholdCode;
    });
    // Only a moved marker updates the edit "etKOM" + slider name on the wired loops page; redraw
    // runs for both commands.
    if (position && targets.wiredLoopsPage)
        targets.wiredLoopsPage->setText("etKOM" + element.slider.name, LoopReadingText(element.number));
    if (targets.redrawLoopDiagrams)
        targets.redrawLoopDiagrams();
}

void ApplyCellSet(const TOutStringGrid& element)
{
    if (!element.grid.form)
        return;
    element.grid.form->update(element.grid.name, [&](Control& grid) {
        // Writing any cell scrolls to and selects the last row, not the written one.
        Cell(grid, element.row, element.column) = element.text;
        ShowLastRow(grid);
    });
}

void ApplyRowAppend(const TOutStringGrid& element)
{
    if (!element.grid.form)
        return;
    element.grid.form->update(element.grid.name, [&](Control& grid) {
        // A grid of the header and one unused row fills that row; otherwise a row is added.
        const int rows = static_cast<int>(grid.cells.size());
        // Row 0 is the header; a second row that is empty or has an empty first cell is treated as
        // the unused placeholder.
        const bool firstRowUnused = rows == 2 && (grid.cells[1].empty() || grid.cells[1][0].empty());
        const int row = firstRowUnused ? 1 : rows;
        // The row number goes first, so after splitting it lands in column 0, ahead of the lines
        // of the text.
        const std::vector<std::string> lines = SplitLines(std::to_string(row) + "\r\n" + element.text);
        if (grid.cells.size() <= static_cast<std::size_t>(row))
            grid.cells.resize(row + 1);
        auto& cells = grid.cells[row];
        // Cells beyond the new lines are emptied, while the row keeps its old width.
        cells.assign(std::max(cells.size(), lines.size()), std::string{});
        std::copy(lines.begin(), lines.end(), cells.begin());
        ShowLastRow(grid);
    });
}

std::vector<std::string> ListRow(const TListOut& element)
{
    // The caption becomes column 0, followed by the sub-items in order.
    std::vector<std::string> row{element.caption};
    row.insert(row.end(), element.subItems.begin(), element.subItems.end());
    return row;
}

// Rows of a list view are numbered from 1.
std::size_t ListRowIndex(const Control& list, int number)
{
    // Number 1 maps to index 0; 0, negatives and numbers past the last row throw.
    if (number < 1 || static_cast<std::size_t>(number) > list.cells.size())
        throw std::out_of_range("no item " + std::to_string(number) + " in " + list.name);
    return static_cast<std::size_t>(number - 1);
}

void AppendListRow(Control& list, const TListOut& element)
{
    // itemImages is padded with -1 before the push, so it stays parallel to cells even if it was
    // shorter.
    list.itemImages.resize(list.cells.size(), -1);
    list.cells.push_back(ListRow(element));
    list.itemImages.push_back(element.imageIndex);
}

void ApplyListItem(const TListOut& element)
{
    if (!element.list.form)
        return;
    // The caption is the row number; a caption that is not a number throws before the list is
    // touched.
    const int number = ParseInt(element.caption);
    element.list.form->update(element.list.name, [&](Control& list) {
        // A number past the last row appends instead of creating gaps: with 3 rows, number 5
        // becomes row 4. Zero and negatives fall through to ListRowIndex and throw.
        if (list.cells.size() < static_cast<std::size_t>(std::max(number, 0))) {
            AppendListRow(list, element);
            return;
        }
        const std::size_t index = ListRowIndex(list, number);
        const std::vector<std::string> values = ListRow(element);
        auto& row = list.cells[index];
        // Unlike ApplyRowAppend, columns beyond the new values keep their old contents.
        row.resize(std::max(row.size(), values.size()));
        std::copy(values.begin(), values.end(), row.begin());
        list.itemImages.resize(list.cells.size(), -1);
        list.itemImages[index] = element.imageIndex;
    });
}

void ApplyImageIndex(const TChangeItemIndOut& element)
{
    if (!element.list.form)
        return;
    element.list.form->update(element.list.name, [&](Control& list) {
        const std::size_t index = ListRowIndex(list, element.item);
        list.itemImages.resize(list.cells.size(), -1);
        list.itemImages[index] = element.imageIndex;
    });
}

void ApplyFullListItem(const TListOut& element)
{
    if (!element.list.form)
        return;
    // Kind 7 always appends, even when the caption is the number of an existing row.
    element.list.form->update(element.list.name, [&](Control& list) { AppendListRow(list, element); });
}

void ApplyClearList(const TClearListOut& element)
{
    if (!element.list.form)
        return;
    element.list.form->update(element.list.name, [&](Control& list) {
        // List views keep rows in cells; every other kind keeps them in items and their checks.
        if (list.kind == ControlKind::ListView) {
            list.cells.clear();
            list.itemImages.clear();
        } else {
            list.items.clear();
            list.itemChecked.clear();
        }
        list.index = -1;
    });
}

void ApplyStatus(const TStatusOut& element, const DrainTargets& targets)
{
    if (!targets.mainForm)
        return;
    // A negative panel would wrap in the size_t comparison below, so it throws here.
    if (element.panel < 0)
        throw std::out_of_range("no status panel " + std::to_string(element.panel));
    // The status bar is always the main form's control "StatusBar1"; it grows to hold the panel.
    targets.mainForm->update("StatusBar1", [&](Control& bar) {
        if (bar.items.size() <= static_cast<std::size_t>(element.panel))
            bar.items.resize(element.panel + 1);
        bar.items[element.panel] = element.text;
    });
}

template <class Element> const Element& As(const TOutElement& element)
{
    // The element's kind number and its dynamic type must agree, or the element is rejected.
    if (const auto* typed = dynamic_cast<const Element*>(&element))
        return *typed;
    throw std::invalid_argument("element of kind " + std::to_string(element.kind) + " has the wrong type");
}

} // namespace

void ApplyControlCommand(const ControlRef& control, const std::string& text, const DrainTargets& targets)
{
    // Relay refreshes are handled first, before the form check, so they reach the callback even
    // when the control has no form.
    if (const auto relayPage = RelayRefreshPage(text)) {
        if (*relayPage < 1 || *relayPage > 5)
            throw std::out_of_range("no relay page " + std::to_string(*relayPage));
        if (targets.refreshRelayPage)
            targets.refreshRelayPage(*relayPage);
        return;
    }
    if (!control.form)
        return;
    // The redraw marker is dropped only for the main form; on other forms it still goes to the
    // control.
    if (control.form == targets.mainForm && text == "Repaint12345")
        return; // the window's mirror redraws by itself
    // Set inside the callback, so it stays false if update throws before reaching the control and
    // that error is rethrown.
    bool isTree = false;
    try {
        FollowUp next = FollowUp::None;
        control.form->update(control.name, [&](Control& c) {
            isTree = c.kind == ControlKind::PageTree;
            next = ApplyToControl(c, text);
        });
        RunFollowUp(*control.form, control.name, next);
    } catch (const std::exception&) {
        // Failures on a page tree become a message to the user; failures on any other control
        // propagate.
        if (!isTree)
            throw;
        if (targets.showMessage)
            targets.showMessage(kTreeAccessError, {});
    }
}

void ApplyElement(const TOutElement& element, const DrainTargets& targets)
{
    switch (element.kind) {
    case 1: {
        const auto& line = As<TMemoOut>(element);
        // Hidden log lines are dropped.
        if (line.visible && targets.appendLog)
            targets.appendLog(line.text);
        break;
    }
    case 2: {
        const auto& command = As<TControlOut>(element);
        ApplyControlCommand(command.control, command.text, targets);
        break;
    }
    case 3: {
        const auto& command = As<TCompOut>(element);
        ApplyComponentCommand(command.component, command.text);
        break;
    }
    case 4:
        ApplyListItem(As<TListOut>(element));
        break;
    case 5:
        ApplyImageIndex(As<TChangeItemIndOut>(element));
        break;
    case 6:
        ApplySliderCommand(As<TTriSliderOut>(element), targets);
        break;
    case 7:
        ApplyFullListItem(As<TListOut>(element));
        break;
    case 8:
        ApplyClearList(As<TClearListOut>(element));
        break;
    case 9:
        if (targets.showMessage)
            targets.showMessage(As<TMsgOut>(element).text, As<TMsgOut>(element).title);
        break;
    case 10:
        ApplyStatus(As<TStatusOut>(element), targets);
        break;
    case 11:
        ApplyCellSet(As<TOutStringGrid>(element));
        break;
    case 12: {
        // Kind 12 shares the element type of kind 2 but carries a colour name.
        const auto& command = As<TControlOut>(element);
        ApplyColourCommand(command.control, command.text);
        break;
    }
    case 13:
        ApplyRowAppend(As<TOutStringGrid>(element));
        break;
    default:
        throw std::invalid_argument("unknown element kind " + std::to_string(element.kind));
    }
}

} // namespace nvx
