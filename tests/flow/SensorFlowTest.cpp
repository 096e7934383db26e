/*
 * End-to-end tests of the sensor page: each test starts DevSimProcess with flags that shape how
 * the emulated device answers, connects a SessionDriver to its port, presses CatButton and then
 * checks the exact bytes in the emulator's wire log against the page's state, picture and note.
 * The required order is Connect, then Press, then WaitForJob, then one Tick. WaitForJob only
 * returns once the link's job is done, and the Tick shows what that job queued. Shown and
 * ShowsUnknown check the state, the button value and the note together, so a test cannot pass on
 * only one of them.
 */
#include <gtest/gtest.h>

#include "DevSimProcess.h"
#include "SessionDriver.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

// The four writes that turn the sensor on, then the read-back "+pAVCP". Wire logs are compared as
// exact concatenations, so any change to the command text or its order must be made here as well.
const char* kWritesOn = "+pA=11\r+pV=14\r+pC=061E\r+pP=03\r+pAVCP\r";
// Turning off differs from turning on in A, V and C. P is "03" in both, and both end with the same
// read-back.
const char* kWritesOff = "+pA=06\r+pV=07\r+pC=0614\r+pP=03\r+pAVCP\r";
// On connecting a sensor, the program sends the version query and then one state read.
const char* kConnect = "+v\r+pAVCP\r";

// True only when the page state, the CatButton value (1 or 0) and the note value (kNoteOn or
// kNoteOff) all agree on `on`.
bool Shown(SessionDriver& d, bool on)
{
    const Control button = d.session.SensorPage().Form().get("CatButton");
    const Control note = d.session.SensorPage().Form().get("RzRichEdit1");
    return d.session.SensorPage().State() == (on ? SensorState::On : SensorState::Off) &&
           button.value == (on ? 1 : 0) && note.value == (on ? TFormNVX::kNoteOn : TFormNVX::kNoteOff);
}

// The page says in words and in its picture that it does not know, and `because` is its reason.
::testing::AssertionResult ShowsUnknown(SessionDriver& d, const std::string& because)
{
    const TFormNVX& page = d.session.SensorPage();
    const Control button = page.Form().get("CatButton");
    const Control note = page.Form().get("RzRichEdit1");
    // An unknown state means the kPictureUnknown picture and a note value of 0. The returned
    // failure text shows what was displayed instead.
    if (page.State() != SensorState::Unknown || button.value != TFormNVX::kPictureUnknown || note.value != 0)
        return ::testing::AssertionFailure() << "a state is shown: picture " << button.value << ", note " << note.value;
    // An empty `because` is always found, so a caller passing "" checks only the state and the
    // picture.
    if (note.text.find(because) == std::string::npos)
        return ::testing::AssertionFailure() << "the note says \"" << note.text << "\"";
    return ::testing::AssertionSuccess();
}

bool ButtonEnabled(SessionDriver& d)
{
    return d.session.SensorPage().Form().enabled("CatButton");
}

}  // namespace

TEST(SensorFlow, StartsOnTheSensorPageSayingNothingIsConnected)
{
    SessionDriver d;
    EXPECT_EQ(d.session.CurrentPage(), &d.session.SensorPage());
    EXPECT_TRUE(d.session.SensorPage().Form().visible("FormNVX"));
    EXPECT_FALSE(d.session.MainForm().visible("tv1"));
    EXPECT_TRUE(ShowsUnknown(d, "не подключена к датчику"));
    EXPECT_FALSE(ButtonEnabled(d));
}

TEST(SensorFlow, ConnectReadsTheStateAndTheButtonWritesAndReadsItBack)
{
    // Runs once with the sensor starting off and once starting on. With "--pet-immune" the connect
    // reads the on state, as the following Shown(d, startOn) requires.
    for (bool startOn : {false, true}) {
        std::vector<std::string> arguments{"--device", "sensor"};
        if (startOn)
            arguments.push_back("--pet-immune");
        DevSimProcess sim(arguments);
        SessionDriver d;
        ASSERT_TRUE(d.Connect(sim.portPath())) << d.session.Splash().text("Panel2");
        EXPECT_EQ(sim.wireLog(), kConnect);
        EXPECT_TRUE(Shown(d, startOn));
        EXPECT_TRUE(ButtonEnabled(d));
        EXPECT_EQ(d.session.Device().publishedType, 3);

        d.Press();
        EXPECT_TRUE(Shown(d, startOn));  // what was read, until the sensor says otherwise
        // While the job runs, CatButton is disabled and btnStop is shown.
        EXPECT_FALSE(ButtonEnabled(d));
        EXPECT_TRUE(d.session.SensorPage().Form().visible("btnStop"));
        ASSERT_TRUE(d.WaitForJob());
        // Without this Tick, the page would still show the pre-write state even though the job has
        // ended.
        d.session.Tick();
        EXPECT_EQ(sim.wireLog(), std::string(kConnect) + (startOn ? kWritesOff : kWritesOn));
        EXPECT_TRUE(Shown(d, !startOn));
        EXPECT_TRUE(ButtonEnabled(d));
        EXPECT_FALSE(d.session.SensorPage().Form().visible("btnStop"));
        // The emulator's A holds the first value of the writes that were sent: "06" for off, "11"
        // for on.
        EXPECT_EQ(sim.state().at("A"), startOn ? "06" : "11");
        EXPECT_TRUE(d.messages.empty());
        d.session.Disconnect();
        EXPECT_TRUE(ShowsUnknown(d, "отключена от датчика"));
        EXPECT_FALSE(ButtonEnabled(d));
    }
}

TEST(SensorFlow, RefusedWriteIsReportedAndThePageShowsWhatTheSensorHolds)
{
    // The emulator refuses the C write, which is the third of the four.
    DevSimProcess sim({"--device", "sensor", "--reject", "+pC="});
    SessionDriver d;
    ASSERT_TRUE(d.Connect(sim.portPath()));
    d.Press();
    ASSERT_TRUE(d.WaitForJob());
    d.session.Tick();
    ASSERT_EQ(d.messages.size(), 1u);
    // rfind(text, 0) == 0 means the message begins with that text.
    EXPECT_EQ(d.messages[0].rfind("Не удалось записать настройку в датчик.", 0), 0u) << d.messages[0];
    EXPECT_NE(d.messages[0].find("+pC=061E"), std::string::npos);
    EXPECT_TRUE(d.LogHas("Не удалось записать настройку в датчик."));
    // 11, 14, 0614, 03 is no answer the program leaves behind: a second read confirms it.
    EXPECT_EQ(sim.wireLog(), std::string(kConnect) + kWritesOn + "+pAVCP\r");
    EXPECT_TRUE(Shown(d, false));  // the sensor did not take the whole setting
}

TEST(SensorFlow, PulledCableDuringTheWriteLeavesTheStateUnknown)
{
    // The line dies after "+pA=11" and "+pV=14" were answered.
    DevSimProcess sim({"--device", "sensor", "--drop-after", "4"});
    SessionDriver d;
    ASSERT_TRUE(d.Connect(sim.portPath()));
    d.Press();
    // Waits up to 30 s for the loss message, and prints the emulator's trace if it never comes.
    ASSERT_TRUE(d.ServeUntil([&] { return !d.messages.empty(); }, 30s)) << sim.trace();
    EXPECT_EQ(d.messages[0].rfind("Связь с датчиком потеряна во время записи", 0), 0u) << d.messages[0];
    // The link ends by itself and clicks the disconnect command.
    ASSERT_TRUE(d.ServeUntil([&] { return !d.session.LinkExists(); }, 10s));
    EXPECT_TRUE(ShowsUnknown(d, "отключена от датчика"));
    EXPECT_FALSE(ButtonEnabled(d));
    EXPECT_TRUE(d.session.MainForm().enabled("tbtnConnect"));
    EXPECT_EQ(sim.wireLog().rfind(std::string(kConnect) + "+pA=11\r+pV=14\r", 0), 0u);
    // The search starts after the connect bytes, so the connect's own "+pAVCP" is not counted as a
    // read-back.
    EXPECT_EQ(sim.wireLog().find("+pAVCP", std::string(kConnect).size()), std::string::npos);  // no read-back
}

TEST(SensorFlow, GarbledReadBackIsNeverTakenForAState)
{
    // Each case gives the garble control, the read-backs expected after the four writes, and
    // whether the page ends with a known state.
    struct Case {
        const char* garble;
        const char* readBacks;  // what goes out after the four writes
        bool known;
    };
    const Case cases[] = {
        {"garble +pAVCP", "+pAVCP\r+pAVCP\r+pAVCP\r", false},  // every read-back reads "111k061E03"
        {"garble +pAVCP 1", "+pAVCP\r+pAVCP\r", true},         // the second one is clean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.garble);
        DevSimProcess sim({"--device", "sensor"});
        SessionDriver d;
        ASSERT_TRUE(d.Connect(sim.portPath()));
        sim.control(c.garble);
        d.Press();
        ASSERT_TRUE(d.WaitForJob());
        d.session.Tick();
        EXPECT_EQ(sim.wireLog(), std::string(kConnect) + "+pA=11\r+pV=14\r+pC=061E\r+pP=03\r" + c.readBacks);
        // The write itself was taken by the emulator in both cases; only the reading of it back is
        // garbled.
        EXPECT_EQ(sim.state().at("C"), "061E");
        if (c.known) {
            EXPECT_TRUE(Shown(d, true));
            EXPECT_TRUE(d.messages.empty());
        } else {
            EXPECT_TRUE(ShowsUnknown(d, "после записи не удалось прочитать"));
            ASSERT_EQ(d.messages.size(), 1u);
            EXPECT_NE(d.messages[0].find("Прочитать состояние датчика не удалось"), std::string::npos);
            // The garbled answer must not be reported as the sensor being off.
            EXPECT_EQ(d.messages[0].find("выключена"), std::string::npos) << d.messages[0];
            EXPECT_TRUE(d.LogHas("Ответ датчика не распознан: \"111k061E03\""));
            // The button stays enabled, so a later press can read the state again.
            EXPECT_TRUE(ButtonEnabled(d));  // it reads again
            d.Press();
            ASSERT_TRUE(d.WaitForJob());
            d.session.Tick();
            EXPECT_TRUE(ShowsUnknown(d, "не удалось прочитать его настройку"));
            sim.control("garble +pAVCP 1");  // from now on only the next answer is garbled
            d.Press();
            ASSERT_TRUE(d.WaitForJob());
            d.session.Tick();
            EXPECT_TRUE(Shown(d, true));
        }
    }
}

TEST(SensorFlow, APanelOnTheCableGetsNothingFromTheSensorPage)
{
    DevSimProcess sim({"--device", "panel"});
    SessionDriver d;
    ASSERT_TRUE(d.Connect(sim.portPath()));
    const std::string afterConnect = sim.wireLog();
    EXPECT_EQ(d.session.CurrentPage(), &d.session.SensorPage());
    // Only the unknown state is checked here; the note's wording is checked just below.
    EXPECT_TRUE(ShowsUnknown(d, ""));
    const std::string note = d.session.SensorPage().Form().get("RzRichEdit1").text;
    EXPECT_EQ(note.rfind("К программе подключен не датчик \"NVX\", а охранная панель (версия прошивки 45).", 0), 0u)
        << note;
    EXPECT_FALSE(ButtonEnabled(d));

    d.Press();
    // Both the button and the page's write command are tried, and neither may send anything.
    d.session.WritePageCommand();  // the write command itself refuses too
    ASSERT_TRUE(d.WaitForJob());
    // The predicate is never true, so this just serves for 300 ms, letting any late command reach
    // the wire log.
    d.ServeUntil([] { return false; }, 300ms);
    // No "+p" command appears after the connect's bytes.
    EXPECT_EQ(sim.wireLog().find("+p", afterConnect.size()), std::string::npos) << sim.wireLog();
    EXPECT_TRUE(d.LogHas("Настройка датчика не записана: подключенное устройство не датчик"));
}

TEST(SensorFlow, PressWithoutAConnectionChangesNothingAndSendsNothing)
{
    SessionDriver d;
    d.Press();
    EXPECT_TRUE(ShowsUnknown(d, "не подключена к датчику"));
    // Busy stays false because pressing with no link starts no job.
    EXPECT_FALSE(d.session.SensorPage().Busy());
}

// A command the sensor never answers: the stop ends the wait at once, sends nothing more and the page
// does not know what the sensor now holds until it reads it again.
TEST(SensorFlow, AStuckWriteStopsAtOnce)
{
    // The stuck write is ended once by disconnecting and once by the stop button.
    for (bool disconnect : {true, false}) {
        SCOPED_TRACE(disconnect ? "Отключиться" : "Остановить");
        DevSimProcess sim({"--device", "sensor", "--no-answer", "+pC="});
        SessionDriver d;
        ASSERT_TRUE(d.Connect(sim.portPath()));
        d.Press();
        // Waits until the C write that will never be answered has reached the wire.
        ASSERT_TRUE(d.ServeUntil([&] { return sim.wireLog().find("+pC=") != std::string::npos; }, 10s));
        EXPECT_TRUE(d.session.MainForm().enabled("tbtnDisconnect"));  // the write did not lock it
        if (disconnect) {
            d.session.Disconnect();
            EXPECT_TRUE(ShowsUnknown(d, "отключена от датчика"));
        } else {
            d.session.SensorPage().Form().trigger("btnStop");
            ASSERT_TRUE(d.WaitForJob());
            d.session.Tick();
            EXPECT_TRUE(ShowsUnknown(d, "запись остановлена"));
            EXPECT_TRUE(d.messages.empty());  // the user knows: no message box
        }
        EXPECT_EQ(sim.wireLog(), std::string(kConnect) + "+pA=11\r+pV=14\r+pC=061E\r");  // one attempt only
        if (!disconnect) {
            ASSERT_TRUE(ButtonEnabled(d));
            d.Press();  // reads what the sensor took: 11, 14, 0614, 03, confirmed by a second read
            ASSERT_TRUE(d.WaitForJob());
            d.session.Tick();
            EXPECT_TRUE(Shown(d, false));
            EXPECT_EQ(sim.wireLog(), std::string(kConnect) + "+pA=11\r+pV=14\r+pC=061E\r+pAVCP\r+pAVCP\r");
        }
    }
}

TEST(SensorFlow, PressDuringARunningWriteIsRefused)
{
    // Answers are paced and delayed by 40 ms, so the first press's write is still running when the
    // second press comes.
    DevSimProcess sim({"--device", "sensor", "--paced", "--reply-delay-ms", "40"});
    SessionDriver d;
    ASSERT_TRUE(d.Connect(sim.portPath()));
    d.Press();
    d.Press();  // ignored: the write of the first press runs
    ASSERT_TRUE(d.WaitForJob());
    d.session.Tick();
    // Only one set of writes appears on the wire.
    EXPECT_EQ(sim.wireLog(), std::string(kConnect) + kWritesOn);
    EXPECT_TRUE(Shown(d, true));
}

TEST(SensorFlow, SecondConnectionDoesNotAddASecondSensorNode)
{
    DevSimProcess sim({"--device", "sensor"});
    SessionDriver d;
    for (int i = 0; i < 2; ++i) {
        // The splash action sets `connected` and Connect reads it, so it is cleared first;
        // otherwise the second Connect would succeed without waiting.
        d.connected = false;
        ASSERT_TRUE(d.Connect(sim.portPath()));
        d.session.Disconnect();
    }
    const Control tree = d.session.MainForm().get("tv1");
    // Item id 226 must appear exactly once in the tree after two connections.
    EXPECT_EQ(std::count(tree.itemIds.begin(), tree.itemIds.end(), 226), 1);
}
