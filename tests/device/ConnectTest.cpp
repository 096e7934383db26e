/*
 * Drives whole connections through DeviceHarness against the device emulator process. Each case
 * checks what the link wrote on the wire, what the device learned, the splash status and the log.
 * Sensors are asked only the version; panels are also authorised with the master key and asked
 * more depending on firmware; a modem line is dialled first and hung up at the end. Later cases
 * cover cancelling, a dropped line and the panel keep-alive, whose timing runs on a ManualClock
 * that the test advances instead of waiting.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "DevSimProcess.h"
#include "DeviceHarness.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

// Counts occurrences of part in text, restarting one character past each hit so overlapping
// matches count too; Count("+l\r+l\r", "+l\r") is 2.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(ConnectSensor, AsksOnlyTheVersionAndSwitchesToTheSensorPage)
{
    DevSimProcess sim({"--device", "sensor"});
    DeviceHarness h;
    ASSERT_TRUE(h.Connect(sim.portPath())) << h.Status();
    EXPECT_EQ(h.Status(), "СОЕДИНЕНИЕ УСТАНОВЛЕНО");
    EXPECT_EQ(h.sensorSwitches, 1);
    EXPECT_EQ(h.device.publishedType, 3);
    EXPECT_EQ(h.device.publishedVersion, 40);
    std::this_thread::sleep_for(600ms);  // a few idle passes: a sensor gets no keep-alive
    h.Tick();
    // The wire still holds nothing but the single version query.
    EXPECT_EQ(sim.wireLog(), "+v\r");
}

// A device that never answers "+v" ends the same way after its six attempts of 6 s; the line going away
// after the first unanswered attempt reaches that end without the wait.
TEST(ConnectSensor, AnUnansweredVersionEndsWithAHintWhatToCheck)
{
    DevSimProcess sim({"--device", "sensor", "--no-answer", "+v"});
    DeviceHarness h;
    h.Start(sim.portPath());
    // The emulator is stopped only once the query is on the wire, so the link is already waiting
    // for an answer when the port goes away.
    ASSERT_TRUE(h.ServeUntil([&] { return sim.wireLog() == "+v\r"; }, 5s));
    sim.stop();
    ASSERT_TRUE(h.ServeUntil([&] { return h.link->Finished(); }, 10s)) << h.Status();
    // One more drain after the link has finished, so the status and log lines it posted at its end
    // are applied.
    h.Tick();
    EXPECT_EQ(h.Status(), "ОШИБКА! Сбой соединения!\nПроверьте кабель программирования, питание устройства и "
                          "выбранный порт, затем подключитесь снова.");
    EXPECT_TRUE(h.LogHas("Проверьте кабель программирования, питание устройства и выбранный порт, затем "
                         "подключитесь снова."));
    EXPECT_FALSE(h.connected);
    // The line's end is told in Russian, not in the serial component's own words.
    EXPECT_TRUE(h.LogHas("Ошибка при чтении данных из COM порта: Не удалось прочитать данные из порта: "
                         "устройство отключено или кабель вынут."));
    // No log line may carry the serial component's English wording.
    for (const std::string& line : h.log)
        EXPECT_EQ(line.find("Unable to"), std::string::npos) << line;
}

// One version answer from the emulator, whether Connect should succeed, and the type and firmware
// the device should then hold.
struct VersionCase {
    const char* version;
    bool accepted;
    int type;
    int firmware;
};

class ConnectVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ConnectVersion, VersionAnswerDecidesTheDevice)
{
    const VersionCase& c = GetParam();
    DevSimProcess sim({"--device", "sensor", "--version", c.version});
    DeviceHarness h;
    EXPECT_EQ(h.Connect(sim.portPath()), c.accepted) << h.Status();
    if (c.accepted) {
        EXPECT_EQ(h.device.deviceType, c.type);
        EXPECT_EQ(h.device.firmwareVersion, c.firmware);
    } else {
        // Connect can see Finished just after its last drain, so this serves once more and the
        // status posted at the end reaches the splash.
        h.ServeUntil([&] { return h.link->Finished(); }, 5s);
        EXPECT_EQ(h.Status(), "ОШИБКА при проверки версии!");
    }
}

// 14.3.37 and 14.3.38 sit on either side of the firmware accepted for type 3. "NVX 1.001.2" is
// taken as type 3 firmware 39, like the 1.001 answers in the parser tests. The other rejects lack
// a third number or have a first or second number Connect does not accept.
INSTANTIATE_TEST_SUITE_P(Table, ConnectVersion,
                         ::testing::Values(VersionCase{"14.3.38", true, 3, 38},
                                           VersionCase{"NVX 1.001.2", true, 3, 39},
                                           VersionCase{"14.5.12", true, 5, 12},
                                           VersionCase{"14.3.37", false, 0, 0},
                                           VersionCase{"14.10", false, 0, 0},
                                           VersionCase{"12.3.40", false, 0, 0},
                                           VersionCase{"14.7.40", false, 0, 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "NVX 1.001.2" is named NVX_1_001_2.
                             std::string name = info.param.version;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(ConnectPanel, RightKeyAuthorisesAndLearnsModeAndProcessor)
{
    DevSimProcess sim({"--device", "panel", "--vp", "000010"});
    DeviceHarness h;
    ASSERT_TRUE(h.Connect(sim.portPath())) << h.Status();
    // A panel gets the version query, the key as +id=, then +l, +vp and +dk in that order and
    // nothing else.
    EXPECT_EQ(sim.wireLog(), "+v\r+id=1234\r+l\r+vp\r+dk\r");
    EXPECT_EQ(h.device.chipName, "pic18f67k22");
    EXPECT_EQ(h.device.processorSelector, 2);
    EXPECT_EQ(h.device.hardwareVariant, "0");
    EXPECT_EQ(h.device.publishedType, 10);
    EXPECT_TRUE(h.LogHas("Авторизация: +id=1234"));
}

TEST(ConnectPanel, WrongKeyStopsWithItsReason)
{
    DevSimProcess sim({"--device", "panel", "--master-key", "4321"});
    DeviceHarness h;
    // The key "77" goes out zero-padded to four digits as +id=0077; the emulator expects 4321, so
    // the panel refuses.
    EXPECT_FALSE(h.Connect(sim.portPath(), "77"));
    EXPECT_EQ(h.Status(), "Неверный мастер-ключ!");
    EXPECT_NE(sim.wireLog().find("+id=0077\r"), std::string::npos);
    EXPECT_TRUE(h.link->Finished());
}

TEST(ConnectPanel, OldFirmwareIsNotAskedForItsProcessor)
{
    DevSimProcess sim({"--device", "panel", "--version", "14.10.29"});
    DeviceHarness h;
    ASSERT_TRUE(h.Connect(sim.portPath())) << h.Status();
    // With firmware 14.10.29 the sequence ends after +l, with no +vp or +dk.
    EXPECT_EQ(sim.wireLog(), "+v\r+id=1234\r+l\r");
}

TEST(ConnectModem, DialsTheDigitsAndHangsUpAtTheEnd)
{
    DevSimProcess sim({"--device", "sensor", "--modem", "--cpin-ms", "100"});
    DeviceHarness h;
    // The phone is given with spaces, brackets and dashes; only its digits are dialled.
    ASSERT_TRUE(h.Connect(sim.portPath(), "1234", "8 (912) 345-67-89")) << h.Status();
    h.Stop();
    const std::string wire = sim.wireLog();
    EXPECT_NE(wire.find("AT\r"), std::string::npos);
    EXPECT_NE(wire.find("ATD 89123456789\r"), std::string::npos) << wire;
    EXPECT_NE(wire.find("+v\r"), std::string::npos);
    // Dialling must finish before the version query goes out.
    EXPECT_LT(wire.find("ATD 89123456789\r"), wire.find("+v\r"));
    // Stop leaves data mode with +++ and then hangs up with ATH.
    EXPECT_NE(wire.find("+++"), std::string::npos);
    EXPECT_NE(wire.find("ATH\r"), std::string::npos);
}

TEST(LinkStop, CancellingWhileDiallingStopsWithinAPollInterval)
{
    // The emulated modem never answers the dial, so the link stays in its dialling wait.
    DevSimProcess sim({"--device", "sensor", "--modem", "--cpin-ms", "100", "--no-dial-answer"});
    DeviceHarness h;
    h.Start(sim.portPath(), "1234", "89123456789");
    ASSERT_TRUE(h.ServeUntil([&] { return sim.wireLog().find("ATD") != std::string::npos; }, 20s));
    // Gives the link time to enter its wait after ATD before cancelling.
    std::this_thread::sleep_for(100ms);
    auto start = std::chrono::steady_clock::now();
    h.link->Terminate();
    ASSERT_TRUE(h.ServeUntil([&] { return h.link->Finished(); }, 5s));
    // Terminate must be noticed inside the dial wait within one second, not only when that wait
    // ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(LinkLineWatch, DroppedLineEndsTheLinkAndAsksTheWindowToDisconnect)
{
    DevSimProcess sim({"--device", "panel"});
    DeviceHarness h;
    ASSERT_TRUE(h.Connect(sim.portPath()));
    // The emulator drops the carrier on the connected line.
    sim.control("drop");
    // The disconnect request reaches the window through the queue, after the link has ended.
    ASSERT_TRUE(h.ServeUntil([&] { return h.link->Finished() && h.disconnectClicks > 0; }, 10s));
    EXPECT_TRUE(h.LogHas("ОШИБКА! Цифровое соединение разорвано!"));
    // The request is made exactly once even though the harness kept serving.
    EXPECT_EQ(h.disconnectClicks, 1);
}

TEST(KeepAlive, PanelIsAskedOnlyAfter25SecondsWithoutWrites)
{
    DevSimProcess sim({"--device", "panel", "--version", "14.10.29"});
    ManualClock clock;
    DeviceHarness h(clock);
    ASSERT_TRUE(h.Connect(sim.portPath()));
    // Serves for a real 700 ms with a predicate that never holds, giving the link idle passes
    // while the manual clock stands still; the one +l so far comes from the connect sequence.
    h.ServeUntil([] { return false; }, 700ms);
    EXPECT_EQ(Count(sim.wireLog(), "+l\r"), 1u);
    // 20 s of manual time without writes is under the keep-alive threshold, so no new +l goes out.
    clock.advance(20000);
    h.ServeUntil([] { return false; }, 700ms);
    EXPECT_EQ(Count(sim.wireLog(), "+l\r"), 1u);
    // 6 s more makes 26 s since the last write, past 25 s, so the next pass sends +l.
    clock.advance(6000);
    EXPECT_TRUE(h.ServeUntil([&] { return Count(sim.wireLog(), "+l\r") == 2; }, 3s)) << sim.wireLog();
}

TEST(KeepAlive, SilentPanelIsDisconnected)
{
    DevSimProcess sim({"--device", "panel", "--version", "14.10.29"});
    ManualClock clock;
    DeviceHarness h(clock);
    ASSERT_TRUE(h.Connect(sim.portPath()));
    // The emulator stops answering +l, so the keep-alive query that the 30 s advance triggers goes
    // unanswered and the link must ask the window to disconnect.
    sim.control("noanswer +l");
    clock.advance(30000);
    EXPECT_TRUE(h.ServeUntil([&] { return h.disconnectClicks > 0; }, 30s));
    EXPECT_TRUE(h.LogHas("Панель не отвечает"));
}
