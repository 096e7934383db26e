/*
 * Drives the update window TformUpdateIns on a connected emulated panel, with its effects on the
 * rest of the program captured through UpdateWindowHooks: enabling the main window, status panels,
 * link stops, reconnects, closing, the log and messages. Offer decides whether the window is
 * shown, and the update button starts the transfer. After a success, the exit button leads to a
 * reconnect, on which ConnectionRenewed reports whether the panel runs the new version.
 */
#include <gtest/gtest.h>

#include "DevSimProcess.h"
#include "DeviceHarness.h"
#include "firmware/fUpdateIns.h"

using namespace nvx;
using namespace nvx::test;
using namespace std::chrono_literals;

namespace {

FirmwareImages SmallImages()
{
    // One generated image for each number n that LoadImages asks for, small enough to keep the
    // transfers short.
    return LoadImages([](int n) { return GenerateImageText(kImageHeader, 8, static_cast<unsigned>(n)); });
}

// The window's logic on a connected panel, with what it does to the rest of the program recorded.
class UpdateWindowTest : public ::testing::Test {
protected:
    void Open(std::vector<std::string> simArguments)
    {
        // The 300 ms reprogram time is shorter than the 400 ms the success test sleeps before
        // reconnecting.
        simArguments.insert(simArguments.begin(), {"--device", "panel", "--reprogram-ms", "300"});
        sim = std::make_unique<DevSimProcess>(simArguments);
        ASSERT_TRUE(harness.Connect(sim->portPath()));
        UpdateWindowHooks hooks;
        hooks.enableMainWindow = [this](bool enabled) { mainWindowEnabled = enabled; };
        hooks.setStatusPanel = [this](int panel, const std::string& text) { statusPanels[panel] = text; };
        // Stops the harness as well, so a later Connect on the same emulator starts afresh.
        hooks.stopLink = [this] {
            ++linkStops;
            harness.Stop();
        };
        hooks.pressConnect = [this] { ++connects; };
        hooks.close = [this] { ++closes; };
        hooks.log = [this](const std::string& text) { logged.push_back(text); };
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        TransferSettings settings;
        settings.answerTimeoutMs = 800;
        settings.waitMs = 400;
        window = std::make_unique<TformUpdateIns>(harness.device, SmallImages(), hooks, settings);
    }

    // Starts the transfer and serves the window until the update thread has said how it ended.
    void RunToEnd()
    {
        window->Form().trigger("btnUpdateVer");
        EXPECT_TRUE(harness.ServeUntil(
            [&] {
                // Polled until the label shows one of the two endings, success or errors.
                const std::string text = window->Form().text("lbError");
                return text == "Перепрошивка успешно завершена!" ||
                       text == "В процессе перепрошивки возникли ошибки!";
            },
            60s));
    }

    DeviceHarness harness;
    std::unique_ptr<DevSimProcess> sim;
    std::unique_ptr<TformUpdateIns> window;
    bool mainWindowEnabled = true;
    std::map<int, std::string> statusPanels;
    int linkStops = 0, connects = 0, closes = 0;
    std::vector<std::string> logged, messages;
};

} // namespace

TEST_F(UpdateWindowTest, OffersOnlyWhatThePanelNeeds)
{
    Open({});
    const struct {
        int type, version, processor, board, dk;
        std::vector<std::string> messages;
        bool shown;
    } cases[] = {
        {10, 45, 1, 1, 1, {}, true},
        {10, 47, 1, 1, 1, {"Перепрошивка не требуется"}, false},
        {10, 18, 1, 1, 1, {"Перепрошивка не требуется"}, false},
        {3, 40, 1, 1, 1, {}, false},
        {10, 45, 2, 3, 1, {"Не найдена подходящая пошивка"}, false},
    };
    for (const auto& c : cases) {
        messages.clear();
        // Hidden first, so visible() afterwards reflects only this Offer.
        window->Form().setVisible("formUpdateIns", false);
        // Type 10 at version 45 is the only case that gets the window; versions 47 and 18 are told
        // no update is needed, type 3 gets nothing, and other processor and board selectors find
        // no matching image.
        harness.device.publishedType = c.type;
        harness.device.publishedVersion = c.version;
        harness.device.processorSelector = c.processor;
        harness.device.boardSelector = c.board;
        harness.device.dkSelector = c.dk;
        window->Offer();
        EXPECT_EQ(messages, c.messages) << c.type << "." << c.version;
        EXPECT_EQ(window->Form().visible("formUpdateIns"), c.shown) << c.type << "." << c.version;
    }
}

TEST_F(UpdateWindowTest, LeavingBeforeTheStartJustCloses)
{
    Open({});
    window->Offer();
    ASSERT_TRUE(window->Form().visible("formUpdateIns"));
    // Offer disables the main window while the window is open.
    EXPECT_FALSE(mainWindowEnabled);
    EXPECT_EQ(window->Form().text("lbOldName"), "14.10.45");
    EXPECT_EQ(window->Form().text("lbNewName"), "VER 14.010.046");
    EXPECT_FALSE(window->Form().visible("lbTimeAfter"));
    window->Form().trigger("btnExit");
    EXPECT_TRUE(mainWindowEnabled);
    EXPECT_EQ(closes, 1);
    // Leaving before a transfer neither stops the link nor reconnects.
    EXPECT_EQ(linkStops + connects, 0);
    EXPECT_FALSE(harness.link->SuspendRequested());
}

TEST_F(UpdateWindowTest, SuccessReconnectsAndSaysWhetherTheNewFirmwareRuns)
{
    Open({});
    window->Offer();
    RunToEnd();
    FormModel& form = window->Form();
    // State 3 after a success; the failure test sees 2.
    EXPECT_EQ(window->WindowState(), 3);
    EXPECT_EQ(form.text("lbError"), "Перепрошивка успешно завершена!");
    EXPECT_EQ(form.get("lbError").fontColor, "clGreen");
    EXPECT_EQ(form.text("btnExit"), "Завершить перепрошивку");
    EXPECT_FALSE(form.enabled("btnUpdateVer"));
    EXPECT_FALSE(form.visible("lbNewName"));
    // The old-version label now shows the new version, as does status panel 1.
    EXPECT_EQ(form.text("lbOldName"), "VER 14.010.046");
    EXPECT_EQ(statusPanels[1], "VER 14.010.046");
    EXPECT_EQ(form.get("RzProgressBar1").value, form.get("RzProgressBar1").maximum);

    form.trigger("btnExit");
    // Exit stops the link and presses connect once each, and leaves the window waiting for the
    // verdict.
    EXPECT_EQ(linkStops, 1);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(mainWindowEnabled);
    ASSERT_TRUE(window->AwaitingVerdict());
    std::this_thread::sleep_for(400ms); // the panel reprograms itself
    // Cleared so that Connect reconnects the harness that the exit stopped.
    harness.connected = false;
    ASSERT_TRUE(harness.Connect(sim->portPath()));
    // Reading the version after the reconnect, the window reports 46 as running.
    window->ConnectionRenewed();
    EXPECT_EQ(messages, std::vector<std::string>{"Новая прошивка работает: панель сообщает версию 46."});
}

TEST_F(UpdateWindowTest, AFailedTransferSaysSoAndLeavingReconnects)
{
    // The panel refuses the commit, so the transfer fails after every block has been sent.
    Open({"--reject", "+EE"});
    window->Offer();
    RunToEnd();
    FormModel& form = window->Form();
    EXPECT_EQ(window->WindowState(), 2);
    EXPECT_EQ(form.text("lbError"), "В процессе перепрошивки возникли ошибки!");
    EXPECT_EQ(form.get("lbError").fontColor, "clRed");
    form.trigger("btnExit");
    // Exit disables itself, clears status panel 2 and reconnects once, and no verdict is awaited
    // after a failure.
    EXPECT_FALSE(form.enabled("btnExit"));
    EXPECT_EQ(statusPanels[2], "");
    EXPECT_EQ(linkStops, 1);
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(window->AwaitingVerdict());
}
