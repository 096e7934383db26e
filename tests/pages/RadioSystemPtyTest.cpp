// The radio system characteristics page and the radio keypads page end to end: the shell, the
// link and the pages against the emulated panel on a pty, checking the commands on the wire, the
// panel's store and what the pages show.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "core/PageBaseOps.h"
#include "device/PageDirectory.h"
#include "radio/f_FSettings.h"
#include "radio/f_Radio.h"
#include "radio/f_RadioReleAll.h"
#include "radio/keyboard.h"

using namespace nvx;
using namespace nvx::test;

namespace {

using Lines = std::vector<std::string>;

// The largest number every time: code EEEEEEEE, "+Ra" byte FE, channel 7 in the dialog.
unsigned Highest(unsigned bound)
{
    return bound - 1;
}

// Opens the radio settings page against the emulated panel and answers every confirmation yes,
// recording each question with its warning flag. It also gives the page the highest-value random
// source, so the values a reset generates are fixed.
class SettingsPage : public PanelPageDriver<TformFSettings> {
public:
    explicit SettingsPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kRadioSettings, arguments)
    {
        Open();
        page().SetConfirmation([this](const std::string& text, bool warning) {
            questions.push_back({text, warning});
            return true;
        });
        page().SetRandomSource(Highest);
    }
    std::string store(const std::string& name) { return sim.state()[name]; }
    // Reads a label's font colour from the page's form model, for example "clBlue" or "clRed".
    std::string colour(const std::string& label) { return form().get(label).fontColor; }

    // The reset as the user asks for it: both questions answered yes, the dialog accepted.
    bool Reset()
    {
        return Run([this] {
            form().trigger("btnClearSystem");
            // The dialog is accepted only if it appeared. When a question was answered no, it
            // never shows and nothing is triggered.
            if (page().Dialog().Visible())
                page().Dialog().Form().trigger("OKBtn");
        });
    }

    // Each confirmation's text and warning flag, in the order the page asked them.
    std::vector<std::pair<std::string, bool>> questions;
};

// Opens the keypads page with the emulator's learn delay set to 100 ms and answers every
// confirmation yes. dialog() reaches the session's message dialog, and Press runs a numbered
// button's trigger through Run and returns what Run returns.
class KeypadPage : public PanelPageDriver<TForm6> {
public:
    explicit KeypadPage(const std::vector<std::string>& arguments = {})
        : PanelPageDriver(page_id::kKeypads, arguments, {"--learn-delay-ms", "100"})
    {
        Open();
        page().SetConfirmation([](const std::string&) { return true; });
    }
    FormModel& dialog() { return d.session.MessageDialog().Form(); }
    bool Press(int keypad)
    {
        return Run([this, keypad] { form().trigger(TForm6::NumberedButton(keypad)); });
    }
    std::string store(const std::string& name) { return sim.state()[name]; }
};

} // namespace

TEST(RadioSystemPty, ReadShowsEachCharacteristicAsTheRulesSay)
{
    // Minute 3C, hour 18 (hex) and days 0 are out of range: they show 0, 12 and 1.
    SettingsPage s({"--set", "Rt=0708", "--set", "Rn=00F0", "--set", "Rc=05", "--set", "q=3", "--set", "Ri=0",
                    "--set", "du=3C1800"});
    ASSERT_TRUE(s.connected);
    ASSERT_TRUE(s.Read());

    EXPECT_EQ(s.Sent(), (Lines{"+Ri", "+Rt", "+Rn", "+Rk", "+Rc", "+Rp", "+q", "+l=0", "+Ra", "+du"}))
        << "back in working mode before the last two";
    EXPECT_EQ(s.form().text("rlbI"), "   выключена");
    EXPECT_EQ(s.form().text("rlbRT"), "   15 мин");
    EXPECT_EQ(s.form().text("rlbRN"), "   2 мин");
    EXPECT_EQ(s.form().text("rlbRC"), "   5");
    EXPECT_EQ(s.form().text("cbF"), "12 часов");
    EXPECT_EQ(s.form().text("MBox"), "0");
    EXPECT_EQ(s.form().text("HBox"), "12");
    EXPECT_EQ(s.form().text("ComboBox2"), "1");
    EXPECT_EQ(s.page().SystemCode(), "12345678");
    // After a clean read every characteristic label is blue; a failed exchange would turn its own
    // label red.
    for (const char* label : {"lbI", "lbRT", "lbRN", "lbRC", "lbF", "RzLabel1", "RzLabel3"})
        EXPECT_EQ(s.colour(label), "clBlue") << label;
    EXPECT_FALSE(s.LogHas("Ошибка при чтении характеристик радиосистемы!"));
}

TEST(RadioSystemPty, GarbledOrRefusedReadsKeepTheirFieldsAndSaySo)
{
    SettingsPage s({"--garble", "+Rt", "--reject", "+du"});
    ASSERT_TRUE(s.connected);
    // Both fields are preset so a read has something to replace: the RN field takes the panel's
    // new answer, while HBox keeps its 9 because the schedule read was refused.
    s.form().setText("rlbRT", "   30 мин");
    s.form().setText("rlbRN", "   7 мин"); // a read of the page alone keeps values until new ones come
    SelectComboItem(s.form(), "HBox", 9);
    ASSERT_TRUE(s.Read());

    EXPECT_EQ(s.form().text("rlbRN"), "   1 мин");
    EXPECT_EQ(s.colour("lbRT"), "clRed");
    EXPECT_EQ(s.colour("RzLabel1"), "clRed");
    EXPECT_EQ(s.colour("RzLabel3"), "clRed");
    EXPECT_EQ(s.form().text("HBox"), "9") << "a refused schedule is no schedule";
    EXPECT_TRUE(s.LogHas("Ошибка при чтении характеристик радиосистемы!"));
    // The log names the garbled command as well as the general error.
    EXPECT_TRUE(s.LogHas("+Rt"));
}

TEST(RadioSystemPty, WriteMarksEachFieldFromItsOwnExchange)
{
    struct Case {
        const char* rejected; // none: both accepted
        const char* repeatColour;
        const char* scheduleColour;
    };
    for (const Case& c : {Case{nullptr, "clBlue", "clBlue"}, Case{"+q=", "clRed", "clBlue"},
                          Case{"+du=", "clBlue", "clRed"}}) {
        SCOPED_TRACE(c.rejected ? c.rejected : "accepted");
        // Each case starts a fresh emulator that refuses only the command prefix the case names.
        SettingsPage s(c.rejected ? Lines{"--reject", c.rejected} : Lines{});
        ASSERT_TRUE(s.connected);
        SelectComboItem(s.form(), "cbF", 2);
        SelectComboItem(s.form(), "MBox", 30);
        SelectComboItem(s.form(), "HBox", 9);
        SelectComboItem(s.form(), "ComboBox2", 2);
        ASSERT_TRUE(s.Write());

        // Both commands are sent even when the first is refused. +du carries minute, hour and days
        // as two hex digits each, so 30, 9 and 3 become 1E, 09 and 03.
        EXPECT_EQ(s.Sent(), (Lines{"+q=3", "+du=1E0903"}));
        // Each label's colour comes from its own command's answer, so one refusal reddens only its
        // own field.
        EXPECT_EQ(s.colour("lbF"), c.repeatColour);
        EXPECT_EQ(s.colour("RzLabel1"), c.scheduleColour);
        EXPECT_EQ(s.colour("RzLabel3"), c.scheduleColour);
        EXPECT_EQ(s.LogHas("Ошибка при записи характеристик радиосистемы!"), c.rejected != nullptr);
        if (!c.rejected) {
            EXPECT_EQ(s.store("du"), "1E0903");
        }
    }
}

TEST(RadioSystemPty, ResetFreesWhatTheFirmwareKnows)
{
    struct Case {
        const char* version;
        bool keypads;
        bool relays;
    };
    for (const Case& c : {Case{"14.10.32", false, false}, Case{"14.10.33", true, false},
                          Case{"14.10.37", true, false}, Case{"14.10.38", true, true}}) {
        SCOPED_TRACE(c.version);
        // The emulator starts with an occupied sensor zone 5, button slot 2 and keypad slot 3,
        // plus five relay lists, so the reset has something to free in each kind.
        SettingsPage s({"--version", c.version, "--set", "z05=0541000", "--set", "b02=0205", "--set", "L3=3",
                        "--set", "dl0=", "--set", "dl1=", "--set", "dl2=", "--set", "dl3=", "--set", "dl4="});
        ASSERT_TRUE(s.connected);
        // The pages are marked as if sensor 5 and keypad 4 were enrolled, so the reset must set
        // them back to free.
        FormModel& sensors = s.d.session.Page(page_id::kRadioSensors)->Form();
        sensors.setText(TformRadio::ButtonName(5), "Удалить");
        sensors.setText(TformRadio::TypeFieldName(5), "ИК");
        FormModel& keypads = s.d.session.Page(page_id::kKeypads)->Form();
        keypads.setText(TForm6::NumberedButton(4), "Удалить");
        auto& relayList = static_cast<TFormRadioReleAll&>(*s.d.session.Page(page_id::kRelayList));
        relayList.ShowEnrolled(2, true);
        // Relay 2's enrolled mark is checked after a session tick, so the test starts from an
        // enrolled relay.
        s.d.session.Tick();
        const bool relayTwoEnrolled = relayList.Enrolled(2);
        ASSERT_TRUE(relayTwoEnrolled);
        ASSERT_TRUE(s.Reset());

        ASSERT_EQ(s.questions.size(), 2u);
        EXPECT_FALSE(s.questions[0].second) << "first a confirmation";
        EXPECT_TRUE(s.questions[1].second) << "then a warning";
        EXPECT_FALSE(s.page().Dialog().Visible());

        // These values follow from the highest-value source: the code is all E, "+Ra" is FE and
        // the channel is 07.
        Lines expected{"+Ri=1", "+Rt=01E0", "+Rn=0078", "+Rk=EEEEEEEE", "+Rc=07", "+Rp=8", "+Ra=FE"};
        for (int slot = 1; slot <= 32; ++slot) {
            char line[16];
            // Slot numbers are printed as two uppercase hex digits and repeated in the value, so
            // slot 5 gives "+z05=05FFFFF" and slot 26 gives "+z1A=1AFFFFF".
            std::snprintf(line, sizeof line, "+z%02X=%02XFFFFF", slot, slot);
            expected.push_back(line);
        }
        for (int slot = 1; slot <= 16; ++slot) {
            char line[16];
            // The button slots follow the same pattern: slot 16 gives "+b10=10FF".
            std::snprintf(line, sizeof line, "+b%02X=%02XFF", slot, slot);
            expected.push_back(line);
        }
        // Only firmware that knows keypads gets the six slot writes. The value 6 marks a keypad
        // slot free, as the keypad tests read it.
        if (c.keypads)
            for (int slot = 0; slot < 6; ++slot)
                expected.push_back("+L" + std::to_string(slot) + "=6");
        // The five relay list deletes are sent only on the newest firmware in the table.
        if (c.relays)
            for (int relay = 0; relay < 5; ++relay)
                expected.push_back("+dl" + std::to_string(relay));
        // The reset ends by sending "+l=0", after every device write.
        expected.push_back("+l=0");
        EXPECT_EQ(s.Sent(), expected);

        EXPECT_EQ(s.form().text("rlbRC"), "   7");
        EXPECT_EQ(s.form().text("rlbRT"), "   4 мин");
        EXPECT_EQ(s.store("Rk"), "EEEEEEEE");
        EXPECT_EQ(s.store("z05"), "05FFFFF");
        EXPECT_EQ(s.store("b02"), "02FF");
        EXPECT_EQ(s.store("L3"), c.keypads ? "6" : "3");
        EXPECT_EQ(sensors.text(TformRadio::ButtonName(5)), "Добавить");
        EXPECT_EQ(sensors.text(TformRadio::TypeFieldName(5)), "");
        EXPECT_EQ(keypads.text(TForm6::NumberedButton(4)), c.keypads ? "Добавить" : "Удалить");
        const auto* relays = dynamic_cast<TFormRadioReleAll*>(s.d.session.Page(page_id::kRelayList));
        ASSERT_NE(relays, nullptr);
        // Relay 2 shows free only when the firmware took the relay deletes; otherwise it keeps the
        // mark it started with.
        EXPECT_EQ(relays->Enrolled(2), !c.relays && relayTwoEnrolled) << "deleted relays show free";
        for (const char* label : {"lbI", "lbRT", "lbRN", "lbRC"})
            EXPECT_EQ(s.colour(label), "clBlue") << label;
        EXPECT_TRUE(s.LogHas("все радиоустройства удалены")) << "the reset says what it did";
        // The reset leaves exactly one message for the user.
        ASSERT_EQ(s.d.messages.size(), 1u);
        EXPECT_NE(s.d.messages[0].find("все радиоустройства удалены"), std::string::npos);
    }
}

TEST(RadioSystemPty, ResetRefusedStepIsMarkedAndTheRestGoesOn)
{
    SettingsPage s({"--reject", "+Rt="});
    ASSERT_TRUE(s.connected);
    ASSERT_TRUE(s.Reset());
    EXPECT_EQ(s.colour("lbRT"), "clRed");
    EXPECT_EQ(s.colour("lbRC"), "clBlue");
    // "+b10=10FF" is slot 16's line, the last button slot, so the freeing ran to its end despite
    // the refused step.
    EXPECT_EQ(s.Count("+b10=10FF"), 1) << "the slots are still freed";
    EXPECT_TRUE(s.LogHas("Ошибка при изменении настроек радиосистемы!"));
    EXPECT_FALSE(s.LogHas("все радиоустройства удалены"));
    ASSERT_EQ(s.d.messages.size(), 1u);
    EXPECT_NE(s.d.messages[0].find("Не все команды сброса подтверждены"), std::string::npos);
}

TEST(RadioSystemPty, ResetNeedsBothYesAnswersAndTheDialog)
{
    SettingsPage s;
    ASSERT_TRUE(s.connected);
    // The first pass says yes to the confirmation and no to the warning, so the dialog must not
    // open.
    s.page().SetConfirmation([](const std::string&, bool warning) { return !warning; });
    s.form().trigger("btnClearSystem");
    EXPECT_FALSE(s.page().Dialog().Visible());

    s.page().SetConfirmation([](const std::string&, bool) { return true; });
    s.form().trigger("btnClearSystem");
    ASSERT_TRUE(s.page().Dialog().Visible());
    // The highest-value source makes the dialog offer channel 7.
    EXPECT_EQ(s.page().Dialog().ChannelText(), "7");
    ASSERT_TRUE(s.Run([&] { s.page().Dialog().Form().trigger("CancelBtn"); }));
    EXPECT_FALSE(s.page().Dialog().Visible());
    EXPECT_TRUE(s.Sent().empty()) << "cancelled: nothing is sent";
}

TEST(KeypadPty, ReadQueriesEverySlotAndBothButtonSetsAgree)
{
    // Keypad n uses slot n−1. L1=1 and L4=4 make keypads 2 and 5 present, and L3=6 leaves keypad 4
    // free.
    KeypadPage k({"--set", "L1=1", "--set", "L3=6", "--set", "L4=4"});
    ASSERT_TRUE(k.connected);
    k.form().setText(TForm6::NumberedButton(4), "Удалить"); // the slot query answers free
    ASSERT_TRUE(k.Read());

    EXPECT_EQ(k.Sent(), (Lines{"+L0=?", "+L1=?", "+L2=?", "+L3=?", "+L4=?", "+L5=?"}));
    for (int keypad = 1; keypad <= 6; ++keypad) {
        SCOPED_TRACE(keypad);
        const bool present = keypad == 2 || keypad == 5;
        EXPECT_EQ(k.page().Present(keypad), present);
        EXPECT_EQ(k.form().text(TForm6::CaptionButton(keypad)), present ? "Удалить" : "Добавить");
        EXPECT_EQ(k.form().text(TForm6::StateName(keypad)), present ? "Добавлена" : "Отсутствует");
        // The state label is enabled only for a present keypad, and its circle is green when
        // present and red when not.
        EXPECT_EQ(k.form().enabled(TForm6::StateName(keypad)), present);
        EXPECT_EQ(k.form().get(TForm6::ShapeName(keypad)).color, present ? "clGreen" : "clRed");
    }
}

TEST(KeypadPty, FirstGarbledSlotEndsTheReadAndLaterSlotsKeepTheirState)
{
    KeypadPage k({"--garble", "+L2=?", "--set", "L4=4"});
    ASSERT_TRUE(k.connected);
    k.form().setText(TForm6::NumberedButton(5), "Удалить");
    ASSERT_TRUE(k.Read());
    // The garbled answer for slot 2 ends the read, so slots 3 to 5 are never queried.
    EXPECT_EQ(k.SentStartingWith({"+L3", "+L4", "+L5"}), Lines{});
    EXPECT_TRUE(k.page().Present(5)) << "never read, so never changed";
    // The garbled slot belongs to keypad 3, which is shown as not present.
    EXPECT_EQ(k.form().get(TForm6::StateName(3)).color, "clRed");
    EXPECT_TRUE(k.LogHas("Ошибка при чтении настроек !"));
}

// A slot query carries "=" but reads a value: once the line has garbled an answer (here while
// connecting), a misread slot is caught by the second answer.
TEST(KeypadPty, OnAGarblingLineASlotIsTakenOnlyWhenTwoAnswersAgree)
{
    KeypadPage k({"--set", "L1=5", "--garble-echo", "+vp:1", "--misread", "+L1=?:1"}); // misread as 6: free
    ASSERT_TRUE(k.connected);
    ASSERT_TRUE(k.Read());
    EXPECT_TRUE(k.page().Present(2));
    // On this line slot 1 is queried three times before keypad 2 is taken as present.
    EXPECT_EQ(k.SentStartingWith({"+L1"}), (Lines{"+L1=?", "+L1=?", "+L1=?"}));
}

TEST(KeypadPty, EnrolmentOutcomes)
{
    KeypadPage k;
    ASSERT_TRUE(k.connected);
    struct Case {
        const char* result;
        const char* message;
        int present; // 0: none
    };
    const Case cases[] = {
        {"found", "Клавиатура №2 успешно найдена", 2},
        {"absent", "Клавиатура №2 не найдена", 0},
        {"known:05", "Эта клавиатура уже есть в памяти панели под номером 6", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The emulator is told how the next learn ends, and slot 1 is freed again before each
        // case, so the cases do not affect one another.
        k.sim.control(std::string("learn-result ") + c.result);
        k.sim.control("set L1 6");
        for (int keypad = 1; keypad <= 6; ++keypad)
            k.form().setText(TForm6::NumberedButton(keypad), "Добавить");
        ASSERT_TRUE(k.Press(2));

        // Pressing keypad 2's button sends "+l=6", then starts learning on slot 1, then sends
        // "+l=0".
        EXPECT_EQ(k.Sent(), (Lines{"+l=6", "+L1=1", "+l=0"}));
        EXPECT_EQ(k.dialog().text("lbMessage"), c.message);
        // In the known case the answer names slot 05, which is keypad 6, so only keypad 6 ends
        // present.
        for (int keypad = 1; keypad <= 6; ++keypad)
            EXPECT_EQ(k.page().Present(keypad), keypad == c.present) << keypad;
        // The emulator's "l" is back at 0 after every outcome.
        EXPECT_EQ(k.store("l"), "0");
        EXPECT_FALSE(k.LogHas("Ошибка при добавлении!"));
    }
}

TEST(KeypadPty, DeleteShowsTheSlotFreeOnlyWhenThePanelConfirms)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "confirmed");
        KeypadPage k(refused ? Lines{"--reject", "+L2=6", "--set", "L2=2"} : Lines{"--set", "L2=2"});
        ASSERT_TRUE(k.connected);
        k.form().setText(TForm6::CaptionButton(3), "Удалить");
        ASSERT_TRUE(k.Run([&] { k.form().trigger(TForm6::CaptionButton(3)); }));

        // Deleting keypad 3 writes 6, meaning free, into slot 2. The page shows it free only if
        // the panel accepts the write.
        EXPECT_EQ(k.Sent(), Lines{"+L2=6"});
        EXPECT_EQ(k.page().Present(3), refused);
        EXPECT_EQ(k.store("L2"), refused ? "2" : "6");
        EXPECT_EQ(k.LogHas("Панель не подтвердила удаление клавиатуры №3"), refused);
    }
}
