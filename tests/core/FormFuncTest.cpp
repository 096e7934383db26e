/*
 * Checks the command interpreter that turns text commands into changes on controls held in
 * FormModel pages. Some tests call ApplyControlCommand directly. Others post outputs into a
 * TOutArray queue and apply them with Drain. The fixture points every DrainTargets callback at a
 * vector or counter, so each test can assert on exactly what was delivered. Queued outputs have no
 * effect until Drain runs. Each test therefore posts, drains, and only then reads the page.
 */
#include "core/FormFunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace nvx {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Shared fixture: a test page, a main form, a loop page, a queue, and recorders for every callback
// a command can reach.
class Interpreter : public ::testing::Test {
protected:
    Interpreter()
    {
        // The callbacks capture this, so whatever a command logs, shows, refreshes or redraws
        // lands in the fixture's own vectors and counters.
        targets.appendLog = [this](const std::string& line) { log.push_back(line); };
        targets.showMessage = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        targets.mainForm = &mainForm;
        targets.refreshRelayPage = [this](int page) { relayRefreshes.push_back(page); };
        targets.wiredLoopsPage = &loops;
        targets.redrawLoopDiagrams = [this] { ++diagramRedraws; };
        // Status commands and the Repaint case address StatusBar1 on the main form, so it must
        // exist before any test runs.
        mainForm.add("StatusBar1", ControlKind::StatusBar);
    }

    // Declares a control whose action counts its runs.
    Control& Add(const std::string& name, ControlKind kind)
    {
        // The action adds to actions[name], so a test can tell how many times a command ran the
        // control's handler; zero means it never ran.
        page.setAction(name, [this, name] { ++actions[name]; });
        return page.add(name, kind);
    }

    void Send(const std::string& name, const std::string& text)
    {
        // The control is addressed as the pair of page pointer and name, and the full targets are
        // passed so commands such as radioN can reach the relay-refresh callback.
        ApplyControlCommand({&page, name}, text, targets);
    }

    // Every control a test declares goes on this page; the main form and loop page stand in for
    // the other windows that commands write to.
    FormModel page{"formTest"};
    FormModel mainForm{"Form1"};
    FormModel loops{"formShleif"};
    DrainTargets targets;
    // Only the queued-output tests use this queue; items stay in it until Drain is called with the
    // targets.
    TOutArray queue;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<int> relayRefreshes;
    int diagramRedraws = 0;
    // Handler run counts keyed by control name; operator[] yields 0 for a control whose handler
    // never ran.
    std::map<std::string, int> actions;
};

// Table of kind, command text and expected result; it pins down how the same word means different
// things for different control kinds.
TEST_F(Interpreter, ControlCommandsByKind)
{
    struct Case {
        ControlKind kind;
        std::string text;
        // before prepares the freshly added control, for instance by giving it items or a prior
        // state, so the case shows what the command changes and what it leaves alone.
        std::function<void(Control&)> before;
        std::function<void(const Control&)> expect;
    };
    const auto none = [](Control&) {};
    // Three items shared by the combo cases; an index command selects by position, e.g. "1" gives
    // the second item's text.
    const std::vector<std::string> items{"мгновенная", "входная", "проходная"};
    const auto withItems = [&](Control& c) { c.items = items; };
    const Case cases[] = {
        {ControlKind::Label, "СОЕДИНЕНИЕ УСТАНОВЛЕНО", none,
         [](auto& c) {
             EXPECT_EQ(c.text, "СОЕДИНЕНИЕ УСТАНОВЛЕНО");
             // The font colour depends on the text: this message turns green, while the disconnect
             // message below turns red.
             EXPECT_EQ(c.fontColor, "clGreen");
         }},
        {ControlKind::Label, "СОЕДИНЕНИЕ РАЗОРВАНО", none,
         [](auto& c) {
             EXPECT_EQ(c.text, "СОЕДИНЕНИЕ РАЗОРВАНО");
             EXPECT_EQ(c.fontColor, "clRed");
         }},
        {ControlKind::StyledLabel, "Версия 42", none,
         [](auto& c) {
             EXPECT_EQ(c.text, "Версия 42");
             // A styled label with ordinary text falls back to clWindowText.
             EXPECT_EQ(c.fontColor, "clWindowText");
         }},
        {ControlKind::Label, "enablefalse", [](auto& c) { c.text = "old"; },
         [](auto& c) {
             // "enablefalse" changes only the enabled flag; the earlier text "old" stays, so the
             // command is never taken as a caption.
             EXPECT_FALSE(c.enabled);
             EXPECT_EQ(c.text, "old");
         }},
        {ControlKind::Label, "Repaint12345", [](auto& c) { c.text = "old"; },
         [](auto& c) {
             // A Repaint command on a label leaves both its text and its enabled state as they
             // were.
             EXPECT_EQ(c.text, "old");
             EXPECT_TRUE(c.enabled);
         }},
        {ControlKind::Edit, "+79161234567", none, [](auto& c) { EXPECT_EQ(c.text, "+79161234567"); }},
        {ControlKind::MaskEdit, "030", none, [](auto& c) { EXPECT_EQ(c.text, "030"); }},
        {ControlKind::SpinEdit, "42", none,
         [](auto& c) {
             EXPECT_EQ(c.value, 42);
             EXPECT_EQ(c.text, "42");
         }},
        {ControlKind::CheckBox, "true", none, [](auto& c) { EXPECT_TRUE(c.checked); }},
        {ControlKind::CheckBox, "false", [](auto& c) { c.checked = true; },
         [](auto& c) {
             EXPECT_FALSE(c.checked);
             EXPECT_TRUE(c.enabled);
         }},
        {ControlKind::CheckBox, "enablefalse", [](auto& c) { c.checked = true; },
         [](auto& c) {
             EXPECT_FALSE(c.enabled);
             EXPECT_TRUE(c.checked);
         }},
        {ControlKind::CheckBox, "enabletrue", [](auto& c) { c.enabled = false; },
         [](auto& c) { EXPECT_TRUE(c.enabled); }},
        {ControlKind::Button, "captionЗаписать в панель", none,
         [](auto& c) {
             // The "caption" prefix sets the button text from the rest of the command, whatever
             // its case, as "CAPTIONСтоп" shows.
             EXPECT_EQ(c.text, "Записать в панель");
             EXPECT_TRUE(c.enabled);
         }},
        {ControlKind::Button, "CAPTIONСтоп", none, [](auto& c) { EXPECT_EQ(c.text, "Стоп"); }},
        {ControlKind::Button, "enablefalse", none, [](auto& c) { EXPECT_FALSE(c.enabled); }},
        {ControlKind::Button, "1", [](auto& c) { c.enabled = false; },
         [](auto& c) { EXPECT_TRUE(c.enabled); }},
        {ControlKind::Button, "TRUE", [](auto& c) { c.enabled = false; },
         [](auto& c) { EXPECT_TRUE(c.enabled); }},
        {ControlKind::Button, "0", none, [](auto& c) { EXPECT_FALSE(c.enabled); }},
        {ControlKind::Button, "tag5", none,
         [](auto& c) {
             // A plain Button does not accept a tag command: "tag5" leaves tag at 0 and disables
             // the button.
             EXPECT_FALSE(c.enabled);
             EXPECT_EQ(c.tag, 0);
         }},
        {ControlKind::StyledButton, "TAG5", none,
         [](auto& c) {
             // A StyledButton does accept "TAG5": it sets tag to 5 and leaves the button enabled.
             EXPECT_EQ(c.tag, 5);
             EXPECT_TRUE(c.enabled);
         }},
        {ControlKind::StyledButton, "captiontag", none, [](auto& c) { EXPECT_EQ(c.text, "tag"); }},
        {ControlKind::SpeedButton, "7", none, [](auto& c) { EXPECT_EQ(c.tag, 7); }},
        {ControlKind::RadioGroup, "2", none, [](auto& c) { EXPECT_EQ(c.index, 2); }},
        {ControlKind::ToolButton, "false", none, [](auto& c) { EXPECT_FALSE(c.enabled); }},
        {ControlKind::ExtComboBox, "1", withItems,
         [](auto& c) {
             EXPECT_EQ(c.index, 1);
             EXPECT_EQ(c.text, "входная");
         }},
        {ControlKind::ComboBox, "2", withItems,
         [](auto& c) {
             EXPECT_EQ(c.index, 2);
             EXPECT_EQ(c.text, "проходная");
         }},
        {ControlKind::ComboBox, "tвходная", withItems,
         [](auto& c) {
             // The "t" prefix selects by text: "tвходная" finds the item and sets index 1.
             EXPECT_EQ(c.index, 1);
             EXPECT_EQ(c.text, "входная");
         }},
        {ControlKind::ComboBox, "tinternet.mts.ru", withItems,
         [](auto& c) {
             // Text that matches no item is still stored, but the index becomes -1.
             EXPECT_EQ(c.index, -1);
             EXPECT_EQ(c.text, "internet.mts.ru");
         }},
        {ControlKind::Panel, "Состояние подключения", none,
         [](auto& c) { EXPECT_EQ(c.text, "Состояние подключения"); }},
        {ControlKind::ProgressBar, "show", [](auto& c) { c.visible = false; },
         [](auto& c) { EXPECT_TRUE(c.visible); }},
        {ControlKind::ProgressBar, "hide", none, [](auto& c) { EXPECT_FALSE(c.visible); }},
        {ControlKind::ProgressBar, "55", none, [](auto& c) { EXPECT_EQ(c.value, 55); }},
        {ControlKind::StringGrid, "*v005003-85", none,
         [](auto& c) { EXPECT_EQ(c.cells.at(3).at(5), "-85"); }},
        {ControlKind::StringGrid, "*v011016Нет сигнала", none,
         [](auto& c) { EXPECT_EQ(c.cells.at(16).at(11), "Нет сигнала"); }},
        {ControlKind::StringGrid, "4", none,
         [](auto& c) {
             // A bare number colours one entry red; "4" records the key {4, 1}.
             EXPECT_EQ(c.cellColors, (std::map<std::pair<int, int>, std::string>{{{4, 1}, "clRed"}}));
         }},
        {ControlKind::StringGrid, "*r", none,
         [](auto& c) { EXPECT_TRUE(c.cells.empty() && c.cellColors.empty()); }},
        {ControlKind::StringGrid, "*k", none,
         [](auto& c) { EXPECT_TRUE(c.cells.empty() && c.cellColors.empty()); }},
        {ControlKind::Memo, "вторая", [](auto& c) { c.items = {"первая"}; },
         [](auto& c) {
             // A memo appends the command as a new line after the lines already there.
             EXPECT_EQ(c.items, (std::vector<std::string>{"первая", "вторая"}));
         }},
        {ControlKind::CheckedComboBox, "2", withItems,
         [](auto& c) {
             // An index checks exactly that item and clears the rest; "-1" in the next case clears
             // every check.
             EXPECT_EQ(c.itemChecked, (std::vector<bool>{false, false, true}));
         }},
        {ControlKind::CheckedComboBox, "-1",
         [&](auto& c) {
             c.items = items;
             c.itemChecked = {true, false, true};
         },
         [](auto& c) {
             EXPECT_EQ(c.itemChecked, (std::vector<bool>{false, false, false}));
         }},
        {ControlKind::Shape, "clLime", none, [](auto& c) { EXPECT_EQ(c.color, "clLime"); }},
        {ControlKind::Form, "show", [](auto& c) { c.visible = false; },
         [](auto& c) { EXPECT_TRUE(c.visible); }},
        {ControlKind::GroupBox, "Show", [](auto& c) { c.visible = false; },
         [](auto& c) { EXPECT_TRUE(c.visible); }},
        {ControlKind::GroupBox, "true", [](auto& c) { c.enabled = false; },
         [](auto& c) { EXPECT_TRUE(c.enabled); }},
        {ControlKind::GroupBox, "show", none,
         [](auto& c) {
             // On a GroupBox, "show" makes the box visible and leaves it disabled, whereas "true"
             // enables it.
             EXPECT_FALSE(c.enabled);
             EXPECT_TRUE(c.visible);
         }},
    };
    // Each case gets its own name (c0, c1, ...), so every case works on a fresh control and
    // earlier cases cannot affect later ones.
    int n = 0;
    for (const auto& test : cases) {
        const std::string name = "c" + std::to_string(n++);
        SCOPED_TRACE(name + " \"" + test.text + "\"");
        // The reference that Add returns is handed to before, so the setup acts on the same
        // control the command will then hit.
        test.before(Add(name, test.kind));
        Send(name, test.text);
        test.expect(page.get(name));
    }
}

// Any command a kind cannot parse must throw before it touches the control, which is shown by the
// text "before" surviving.
TEST_F(Interpreter, MalformedCommandThrowsAndLeavesTheControl)
{
    struct Case {
        ControlKind kind;
        std::string text;
    };
    const Case cases[] = {
        {ControlKind::SpinEdit, "12a"},      {ControlKind::RadioGroup, ""},
        {ControlKind::StringGrid, "*v01"},   {ControlKind::CheckedComboBox, "3"}, // no such item
        {ControlKind::StyledButton, "tagX"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // The same name "x" is added again on each pass, and its text is set to "before" just
        // before the command is sent.
        Add("x", test.kind).text = "before";
        EXPECT_ANY_THROW(Send("x", test.text));
        EXPECT_EQ(page.get("x").text, "before");
    }
    // A name the page does not hold raises std::out_of_range; radio commands, tested below, are
    // the exception.
    EXPECT_THROW(Send("missing", "true"), std::out_of_range);
}

// Only some commands run the control's handler, and whether the keyword is case-sensitive depends
// on the kind: ToolButton takes "Click" but not "click", while Button takes "CLICK".
TEST_F(Interpreter, CommandsThatRunTheControlsAction)
{
    struct Case {
        ControlKind kind;
        std::string text;
        bool runs;
    };
    const Case cases[] = {
        {ControlKind::Button, "CLICK", true},
        {ControlKind::StyledButton, "Click", true},
        {ControlKind::ToolButton, "Click", true},
        {ControlKind::ToolButton, "click", false},
        {ControlKind::Form, "SHOW", true},
        {ControlKind::Form, "Hide", false},
        {ControlKind::RadioButton, "true", true},
        {ControlKind::StyledRadioButton, "false", false},
        {ControlKind::Button, "captionClick", false},
    };
    int n = 0;
    for (const auto& test : cases) {
        const std::string name = "c" + std::to_string(n++);
        SCOPED_TRACE(name + " \"" + test.text + "\"");
        Add(name, test.kind);
        Send(name, test.text);
        EXPECT_EQ(actions[name], test.runs ? 1 : 0);
    }
}

// Sending "true" to a radio button behaves like a user click: the button is checked, others in the
// same group are unchecked, and only then does the handler run.
TEST_F(Interpreter, RadioButtonIsClickedAsByTheUser)
{
    Add("rbAuto", ControlKind::RadioButton).group = "mode";
    Add("rbManual", ControlKind::StyledRadioButton).group = "mode";
    page.checkRadio("rbManual");
    page.setAction("rbAuto", [&] {
        ++actions["rbAuto"];
        // The button is checked first and the handler runs afterwards; if the order were reversed,
        // this expectation inside the handler would fail.
        EXPECT_TRUE(page.checked("rbAuto")); // the handler sees the button already checked
    });
    Send("rbAuto", "true");
    EXPECT_TRUE(page.checked("rbAuto"));
    EXPECT_FALSE(page.checked("rbManual"));
    EXPECT_EQ(actions["rbAuto"], 1);
}

TEST_F(Interpreter, RelayRefreshAndMainWindowRedraw)
{
    Add("etSms", ControlKind::Edit);
    // "radio3" goes to the relay-refresh callback with page 3 and leaves the edit text alone.
    // "radio5" sent to an unknown name still refreshes page 5 and does not throw.
    Send("etSms", "radio3");
    Send("etMissing", "radio5");
    EXPECT_EQ(relayRefreshes, (std::vector<int>{3, 5}));
    EXPECT_EQ(page.text("etSms"), "");

    // A value read from the panel that contains the word is still a value.
    Send("etSms", "Neispravnost radiokanala");
    EXPECT_EQ(page.text("etSms"), "Neispravnost radiokanala");
    EXPECT_EQ(relayRefreshes.size(), 2u);

    ApplyControlCommand({&mainForm, "StatusBar1"}, "Repaint12345", targets);
    EXPECT_TRUE(mainForm.enabled("StatusBar1"));
}

// Adds a five-node page tree. Identifier 226 appears twice, on indexes 3 and 4, so selection by
// identifier can be checked when ids repeat.
class PageTree : public Interpreter {
protected:
    PageTree()
    {
        Control& tree = Add("tvPages", ControlKind::PageTree);
        tree.items = {"Общие", "Шлейфы", "Разделы", "Датчики", "Датчик движения"};
        tree.itemIds = {1, 2, 12, 226, 226};
        tree.itemLevels = {0, 1, 1, 0, 1};
    }
};

TEST_F(PageTree, SelectsByPageIdOrNodeNumber)
{
    struct Case {
        std::string text;
        int index;  // selected node afterwards, -1 = untouched
        bool runs;  // the tree's change handler ran
        bool error; // "Ошибка доступа к дереву закладок!" shown
    };
    // "*id" picks the last node with that id, and a bare number picks the node at that position.
    // An unknown id or an out-of-range number changes nothing and shows no error. Unparsable text
    // shows the error message.
    const Case cases[] = {
        {"*226", 4, true, false},                        // the last node with the identifier
        {"*12", 2, true, false},  {"3", 3, true, false}, // the fourth node in display order
        {"0", 0, true, false},    {"*999", -1, false, false}, {"5", -1, false, false},
        {"-1", -1, false, false}, {"*abc", -1, false, true},  {"Разделы", -1, false, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // The index is reset to -1 and the counters are cleared, so each case is judged only by
        // its own effects.
        page.setIndex("tvPages", -1);
        actions.clear();
        messages.clear();
        Send("tvPages", test.text);
        EXPECT_EQ(page.index("tvPages"), test.index);
        EXPECT_EQ(actions["tvPages"], test.runs ? 1 : 0);
        EXPECT_EQ(messages, test.error ? std::vector<std::string>{"Ошибка доступа к дереву закладок!"}
                                       : std::vector<std::string>{});
    }
}

TEST_F(PageTree, EnableAndFailingHandler)
{
    Send("tvPages", "false");
    EXPECT_FALSE(page.enabled("tvPages"));
    Send("tvPages", "true");
    EXPECT_TRUE(page.enabled("tvPages"));

    // The handler throws here. The interpreter catches the exception and shows the tree-access
    // error instead of passing it on.
    page.setAction("tvPages", [] { throw std::runtime_error("page refused"); });
    EXPECT_NO_THROW(Send("tvPages", "*2"));
    EXPECT_EQ(messages, std::vector<std::string>{"Ошибка доступа к дереву закладок!"});
}

// The same commands go through the queue with PostComp. Cases run in order on shared controls, so
// each case builds on the state the one before left.
TEST_F(PageTree, ComponentCommands)
{
    Add("Timer1", ControlKind::Timer).enabled = false;
    Add("mnuUpdate", ControlKind::MenuItem);
    struct Case {
        std::string name;
        std::string text;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"Timer1", "true", [&] { EXPECT_TRUE(page.enabled("Timer1")); }},
        {"Timer1", "1", [&] { EXPECT_FALSE(page.enabled("Timer1")); }},
        {"mnuUpdate", "0", [&] { EXPECT_FALSE(page.enabled("mnuUpdate")); }},
        {"mnuUpdate", "True", [&] { EXPECT_TRUE(page.enabled("mnuUpdate")); }},
        {"mnuUpdate", "да", [&] { EXPECT_FALSE(page.enabled("mnuUpdate")); }},
        {"tvPages", "false", [&] { EXPECT_FALSE(page.enabled("tvPages")); }},
        {"tvPages", "2",
         [&] {
             // A bare index sent through the queue still runs the tree's handler. This is the
             // first run since the fixture was built, so the count is 1.
             EXPECT_EQ(page.index("tvPages"), 2);
             EXPECT_EQ(actions["tvPages"], 1);
         }},
        {"tvPages", "*226",
         [&] {
             // Here "*226" leaves the earlier selection at 2 and shows no error.
             EXPECT_EQ(page.index("tvPages"), 2);
             EXPECT_TRUE(messages.empty());
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name + " \"" + test.text + "\"");
        queue.PostComp({&page, test.name}, test.text);
        queue.Drain(targets);
        test.expect();
    }
}

// PostColor sends "clBlue" either to the background or to the font, depending on the kind. Kinds
// that take neither keep the defaults clWindow and clWindowText.
TEST_F(Interpreter, ColourGoesToBackgroundOrText)
{
    struct Case {
        ControlKind kind;
        const char* color;
        const char* fontColor;
    };
    const Case cases[] = {
        {ControlKind::Edit, "clBlue", "clWindowText"},
        {ControlKind::MaskEdit, "clBlue", "clWindowText"},
        {ControlKind::SpinEdit, "clBlue", "clWindowText"},
        {ControlKind::CheckBox, "clWindow", "clBlue"},
        {ControlKind::Label, "clWindow", "clBlue"},
        {ControlKind::StyledLabel, "clWindow", "clBlue"},
        {ControlKind::RadioButton, "clWindow", "clBlue"},
        {ControlKind::StyledRadioButton, "clWindow", "clBlue"},
        {ControlKind::Button, "clWindow", "clWindowText"},
        {ControlKind::Shape, "clWindow", "clWindowText"},
    };
    int n = 0;
    for (const auto& test : cases) {
        const std::string name = "c" + std::to_string(n++);
        SCOPED_TRACE(name);
        Add(name, test.kind);
        queue.PostColor({&page, name}, "clBlue");
        queue.Drain(targets);
        EXPECT_EQ(page.get(name).color, test.color);
        EXPECT_EQ(page.get(name).fontColor, test.fontColor);
    }
}

// A slider position sets marker to code minus 64, e.g. 129 gives 65. It also writes a reading into
// etKOMtsn1 on the loop page and triggers one diagram redraw per drain.
TEST_F(Interpreter, SliderPositionShowsTheLoopReading)
{
    Add("tsn1", ControlKind::Slider);
    loops.add("etKOMtsn1", ControlKind::Edit, "обрыв");
    struct Case {
        int code;
        const char* reading;
    };
    const Case cases[] = {
        {1000, "обрыв"}, {1500, "обрыв"}, {64, "0"},     {0, "0"},   {129, "1,01"}, {65, "0,01"},
        {319, "3,97"},   {452, "6,04"},   {514, "7,01"}, {321, "4"}, {706, "10"},   {999, "14,56"},
    };
    int redraws = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.code);
        queue.PostSlider({&page, "tsn1"}, test.code, "position");
        queue.Drain(targets);
        EXPECT_EQ(loops.text("etKOMtsn1"), test.reading);
        EXPECT_EQ(page.get("tsn1").marker, test.code - 64);
        EXPECT_EQ(diagramRedraws, ++redraws);
    }
}

// The thumb index counts from zero. Each thumb stores its code minus 64; for example, 321 becomes
// 257.
TEST_F(Interpreter, SliderThumbsCountFromZero)
{
    Add("tsn1", ControlKind::Slider);
    const int codes[] = {64, 321, 514, 706, 1000};
    for (int thumb = 0; thumb < 5; ++thumb)
        queue.PostSlider({&page, "tsn1"}, thumb, std::to_string(codes[thumb]));
    // Only five thumbs exist, so thumb 5 is dropped, and it adds no redraw: the count stays at 5.
    queue.PostSlider({&page, "tsn1"}, 5, "900"); // no sixth thumb: dropped
    queue.Drain(targets);
    EXPECT_EQ(page.get("tsn1").thumbs, (std::array<int, 5>{0, 257, 450, 642, 936}));
    EXPECT_EQ(diagramRedraws, 5);
}

// Setting a cell grows the grid to reach the row, selects that row, and scrolls so the row is in
// view.
TEST_F(Interpreter, CellSetKeepsTheLastRowInView)
{
    Add("StringGrid1", ControlKind::StringGrid).visibleRows = 10;
    queue.PostCell({&page, "StringGrid1"}, "Тревога", 3, 4);
    queue.Drain(targets);
    Control grid = page.get("StringGrid1");
    EXPECT_EQ(grid.cells.size(), 4u);
    EXPECT_EQ(grid.cells[3].at(4), "Тревога");
    // Row 3 already fits within the ten visible rows, so the top row stays at 0.
    EXPECT_EQ(grid.topRow, 0);
    EXPECT_EQ(grid.index, 3);

    queue.PostCell({&page, "StringGrid1"}, "32", 32, 0);
    queue.Drain(targets);
    grid = page.get("StringGrid1");
    EXPECT_EQ(grid.cells.size(), 33u);
    // The top row becomes 32 - 10 + 1 = 23, which puts row 32 on the last visible line.
    EXPECT_EQ(grid.topRow, 23); // rows 23..32 fill the ten visible rows
    EXPECT_EQ(grid.index, 32);
    EXPECT_EQ(grid.cells[3].at(4), "Тревога");
}

// PostRow splits the text on CRLF into columns after a number column. The number is the count of
// data rows once the new row is included.
TEST_F(Interpreter, RowAppend)
{
    const std::vector<std::string> header{"№", "Время", "Тип"};
    struct Case {
        const char* situation;
        Rows before;
        Rows after;
    };
    const Case cases[] = {
        {"unused first row is reused", {header, {"", ""}}, {header, {"1", "12:00", "Тревога"}}},
        {"first row in use", {header, {"1", "a"}}, {header, {"1", "a"}, {"2", "12:00", "Тревога"}}},
        {"header only", {header}, {header, {"1", "12:00", "Тревога"}}},
        {"two rows in use", {header, {"1"}, {"2"}}, {header, {"1"}, {"2"}, {"3", "12:00", "Тревога"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.situation);
        Add("StringGrid1", ControlKind::StringGrid).cells = test.before;
        queue.PostRow({&page, "StringGrid1"}, "12:00\r\nТревога");
        queue.Drain(targets);
        const Control grid = page.get("StringGrid1");
        EXPECT_EQ(grid.cells, test.after);
        // After each append the new row is selected.
        EXPECT_EQ(grid.index, static_cast<int>(test.after.size()) - 1);
    }
}

// List items are matched on their first column. A new key appends a row, while a known key
// overwrites the leading subitems and keeps the rest, as "вкл" does.
TEST_F(Interpreter, ListViewItems)
{
    Add("lvRelays", ControlKind::ListView);
    const ControlRef list{&page, "lvRelays"};
    queue.Add(std::make_unique<TListOut>(7, list, "1", std::vector<std::string>{"Реле 1", "вкл"}, 0));
    queue.Add(std::make_unique<TListOut>(4, list, "5", std::vector<std::string>{"Реле 2"}, 1));  // appended
    queue.Add(std::make_unique<TListOut>(4, list, "1", std::vector<std::string>{"Реле 1А"}, 2)); // updated
    // The item number here counts from 1, so (2, 3) gives the second item image 3. The following
    // (3, 9) finds no third item and is dropped.
    queue.Add(std::make_unique<TChangeItemIndOut>(list, 2, 3));
    queue.Add(std::make_unique<TChangeItemIndOut>(list, 3, 9)); // no third item: dropped
    queue.Drain(targets);
    Control view = page.get("lvRelays");
    EXPECT_EQ(view.cells, (Rows{{"1", "Реле 1А", "вкл"}, {"5", "Реле 2"}}));
    EXPECT_EQ(view.itemImages, (std::vector<int>{2, 3}));

    // Clearing the list empties both the rows and their images.
    queue.Add(std::make_unique<TClearListOut>(list));
    queue.Drain(targets);
    view = page.get("lvRelays");
    EXPECT_TRUE(view.cells.empty());
    EXPECT_TRUE(view.itemImages.empty());
}

TEST_F(Interpreter, StatusMessageAndLog)
{
    queue.PostStatus("COM3", 0);
    // The status text goes to the numbered status-bar panel. Writing panel 2 fills panel 1 with an
    // empty string.
    queue.PostStatus("+79161234567", 2);
    queue.PostNotice("Пароль не верен!");
    // Only a log entry whose first flag is true reaches appendLog.
    queue.PostLog("видно", true, false);
    queue.PostLog("скрыто", false, false);
    queue.Drain(targets);
    EXPECT_EQ(mainForm.get("StatusBar1").items, (std::vector<std::string>{"COM3", "", "+79161234567"}));
    EXPECT_EQ(messages, std::vector<std::string>{"Пароль не верен!"});
    EXPECT_EQ(log, std::vector<std::string>{"видно"});

    queue.PostStatus("lost", 0);
    queue.PostNotice("lost");
    // Default-built targets have no window, so status and notice outputs are skipped and panel 0
    // keeps "COM3".
    queue.Drain(DrainTargets{}); // no window to deliver to: skipped
    EXPECT_EQ(mainForm.get("StatusBar1").items.at(0), "COM3");
}

} // namespace
} // namespace nvx
