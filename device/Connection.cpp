// The connect job, the master-key authorisation and the keep-alive of the device object.
#include <cstdio>

#include "device/DevVeltra.h"
#include "device/FactoryDefaults.h"
#include "device/Protocol.h"
#include "link/xModem.h"
#include "serial/UserErrorText.h"

namespace nvx {

namespace {

constexpr std::int64_t kKeepAliveQuietMs = 25000;
constexpr std::int64_t kConverterPeriodMs = 2000;
constexpr const char* kNoAnswerHint =
    "Проверьте кабель программирования, питание устройства и выбранный порт, затем подключитесь снова.";

}  // namespace

std::string ModeText(const std::string& value)
{
    // A '1' anywhere wins over a '3', so "13" gives the sensor-adding mode. Any other value, the
    // empty one included, gives the working mode.
    if (value.find('1') != std::string::npos)
        return "Добавления датчиков";
    if (value.find('3') != std::string::npos)
        return "Добавления брелков";
    return "Рабочий";
}

void TDevVeltra::SetStatus(const std::string& text)
{
    // Status text goes only to the splash form's Panel2, and it goes through the queue.
    if (splash_)
        queue_.PostText({splash_, "Panel2"}, text);
}

void TDevVeltra::StopLink()
{
    // link_ is loaded once, so the test and the call see the same link.
    if (TModem* link = link_)
        link->StopSelf();
}

bool TDevVeltra::RunOnInterfaceThread(const std::function<void()>& step)
{
    // LinkStopping is the cancel test, so a stopping link abandons a step that has not started
    // yet. The call then returns false.
    return calls_.Call(step, [this] { return LinkStopping(); });
}

bool TDevVeltra::Authorise(const std::string& masterKeyText, std::string& reason)
{
    try {
        auto key = ReadDecimal(TrimControl(masterKeyText));
        if (!key)
            key = ReadDecimal(kFactoryMasterKey);
        char digits[16];
        // Padded to at least four digits, so 42 gives "+id=0042".
        std::snprintf(digits, sizeof digits, "%04u", *key);
        TModem& link = *link_;
        Log(std::string("Авторизация: +id=") + digits);
        link.WriteRaw(std::string("+id=") + digits + "\r");
        std::string answer;
        // Reads until one of the three answers arrives or the 6000 limit passes.
        link.ReadUntilAny(answer, {"OK", "ERR", "IGN"}, 6000);
        Log("Ответ: " + answer);
        // OK is checked first, so an answer that holds both OK and ERR counts as accepted.
        if (answer.find("OK") != std::string::npos)
            return true;
        if (answer.find("ERR") != std::string::npos)
            reason = "Неверный мастер-ключ!";
        else if (answer.find("IGN") != std::string::npos)
            reason = "Команды будут игнорироваться минуту!";
        else
            reason = "Нет ответа от панели";
        return false;
    } catch (const std::exception&) {
        // Any failure of the link is reported the same way as a silent panel.
        reason = "Нет ответа от панели";
        return false;
    }
}

void TDevVeltra::Connect()
{
    TModem& link = *link_;
    // Cleared first, so nothing treats the link as up while the job runs. The relay table is
    // marked to be fetched again.
    connectionEstablished = false;
    dkSelector = 1;
    relayTable.MarkForFetch();
    if (!link.DialModem(0)) {
        StopLink();
        // FinishConnect runs on every exit path, so ResetJob always happens.
        FinishConnect();
        return;
    }
    SetStatus("Идёт проверка версии!");
    std::string value;
    // Up to six attempts at "+v". An empty value means the device gave no answer.
    Exchange("+v", value, true, "OK\r", 6000, 6);
    if (value.empty()) {
        // Six silent attempts say nothing about the protocol: the line itself is the suspect.
        SetStatus("ОШИБКА! Сбой соединения!\n" + std::string(kNoAnswerHint));
        Log(" # !!! Устройство не ответило. " + std::string(kNoAnswerHint));
        StopLink();
        FinishConnect();
        return;
    }
    Log(" # " + value);
    queue_.PostStatus(value, 2);
    versionString = value;

    bool accepted = false;
    VersionInfo version = ParseVersion(value);
    if (version.accepted) {
        deviceType = version.deviceType;
        firmwareVersion = version.firmwareVersion;
        // Type 3 needs firmware 38 or later and type 5 takes any firmware. Type 10 goes through
        // the panel steps. Any other type is rejected.
        switch (deviceType) {
        case 3:
            accepted = firmwareVersion >= 38;
            if (accepted)
                RunOnInterfaceThread([this] {
                    if (hooks_.switchToSensorPage)
                        hooks_.switchToSensorPage();
                    else
                        Publish();
                });
            break;
        case 5:
            accepted = true;
            RunOnInterfaceThread([this] {
                if (hooks_.switchToSensorPage)
                    hooks_.switchToSensorPage();
                else
                    Publish();
            });
            break;
        case 10:
            accepted = ConnectPanel();
            // ConnectPanel has already set its own status and stopped the link, so the
            // version-error text is skipped.
            if (!accepted && LinkStopping()) {
                FinishConnect();
                return;
            }
            break;
        default:
            break;
        }
    }
    if (!accepted) {
        // The version error covers a rejected type, firmware that is too old and a panel step that
        // returned false on a running link.
        SetStatus("ОШИБКА при проверки версии!");
        StopLink();
    }
    FinishConnect();
}

// Authorises at the panel and learns its mode, processor and hardware variant. Returns false
// for a version error; other failures stop the link with their own status text.
bool TDevVeltra::ConnectPanel()
{
    std::string masterKey;
    {
        // Copied under its mutex, since another thread may set the key.
        std::lock_guard lock(masterKeyMutex_);
        masterKey = masterKeyText_;
    }
    std::string reason;
    if (!Authorise(masterKey, reason)) {
        SetStatus(reason);
        StopLink();
        return false;
    }
    // All three selectors go back to 1 and are raised below only from the processor report.
    processorSelector = boardSelector = dkSelector = 1;
    std::string mode;
    if (!ReadValue("+l", mode)) {
        SetStatus("ОШИБКА! Не могу подключиться к панели.");
        StopLink();
        return false;
    }
    queue_.PostStatus(ModeText(mode), 4);
    queue_.PostText(pages_.Control(page_id::kWiredLoops, "GroupBox2"), "Show");

    std::string vp;
    if (firmwareVersion >= 30 && Exchange("+vp", vp, true, "OK\r", 6000, 1)) {
        // A fifth character of '1' marks the newer chip, with processorSelector 2. A reply shorter
        // than five characters counts as the older chip.
        const bool newChip = vp.size() >= 5 && vp[4] == '1';
        chipName = newChip ? "pic18f67k22" : "pic18f6722";
        processorSelector = newChip ? 2 : 1;
        // The sixth character is the hardware variant, and "0" when it is missing.
        hardwareVariant = vp.size() >= 6 ? vp.substr(5, 1) : "0";
        // Variant 1 with firmware 33 or later selects the second board layout. It hides both
        // wired-loop groups, checks RadioButton1 and rzt1, and hides RzGroupBox7.
        if (hardwareVariant == "1" && firmwareVersion >= 33) {
            boardSelector = 2;
            dkSelector = 2;
            queue_.PostText(pages_.Control(page_id::kWiredLoops, "RzGroupBox2"), "hide");
            queue_.PostText(pages_.Control(page_id::kWiredLoops, "GroupBox2"), "hide");
            queue_.PostBool(pages_.Control(page_id::kWiredLoops, "RadioButton1"), true);
            queue_.PostBool(pages_.Control(page_id::kWiredLoops, "rzt1"), true);
            queue_.PostText(pages_.Control(page_id::kGeneral, "RzGroupBox5"), "Show");
            queue_.PostText(pages_.Control(page_id::kGeneral, "RzGroupBox7"), "hide");
        } else {
            queue_.PostText(pages_.Control(page_id::kGeneral, "RzGroupBox5"), "Show");
            queue_.PostText(pages_.Control(page_id::kGeneral, "RzGroupBox7"), "Show");
        }
        std::string dk;
        if (firmwareVersion >= 36 && Exchange("+dk", dk, true, "OK\r", 6000, 1)) {
            auto number = ReadDecimal(dk);
            // An unreadable "+dk" reply returns false without stopping the link, and Connect then
            // reports it as a version error.
            if (!number)
                return false;
            // Any non-zero dk value gives 2, and 0 gives 1.
            dkSelector = *number != 0 ? 2 : 1;
        }
        // The chip name reaches status panel 3 only when "+vp" was answered.
        queue_.PostStatus(chipName, 3);
    }
    RunOnInterfaceThread([this] {
        if (hooks_.switchToSensorPage)
            hooks_.switchToSensorPage();
        else
            Publish();
    });
    return true;
}

void TDevVeltra::FinishConnect()
{
    ResetJob();
    // A stopped link ends here, after ResetJob, so the job never reaches the connected state.
    if (LinkStopping())
        return;
    // Both clocks start now, so the first keep-alive comes only after the 5-second interval.
    connectTime_ = lastKeepAlive_ = clock_.nowMs();
    keepAliveIntervalSeconds_ = 5;
    SetStatus("СОЕДИНЕНИЕ УСТАНОВЛЕНО");
    connectionEstablished = true;
    if (splash_)
        queue_.PostText({splash_, "Button1"}, "Click");
    // Without a data call, the firmware resume point is reset on the interface thread.
    if (!link_.load()->DataCallUp() && hooks_.resetFirmwareResumePoint)
        RunOnInterfaceThread(hooks_.resetFirmwareResumePoint);
    queue_.PostBool(pages_.Control(page_id::kSignalTable, "Button1"), true);
}

void TDevVeltra::KeepAlive()
{
    // Keep-alive runs only for device type 10, only while it is not suspended and only on a
    // running link.
    if (deviceType != 10 || keepAliveSuspended || LinkStopping())
        return;
    TModem& link = *link_;
    try {
        // Discards pending input first, so the replies read below belong to these exchanges.
        link.DrainInput();
        KeepAliveExchange();
        IDevicePage* page = currentPage;
        // The converter is read only while the wired loops page is current.
        if (page && page->PageId() == page_id::kWiredLoops)
            ReadConverter();
        if (onlineLogConnected) {
            std::string text;
            link.ReadUntil(text, 1000, "\r");
        }
    } catch (const std::exception& e) {
        Log(std::string(" # !!! Ошибка при работе с COM портом: ") + UserErrorText(e));
        // Any link failure in this pass is logged and stops the link.
        StopLink();
    }
}

void TDevVeltra::KeepAliveExchange()
{
    const std::int64_t now = clock_.nowMs();
    // Both gaps must pass. With the interval at 5, the last keep-alive must be more than 5000 ms
    // old and the last write more than 25000 ms old, so any write in the last 25 s skips the
    // exchange.
    if (now - lastKeepAlive_ <= keepAliveIntervalSeconds_ * 1000LL ||
        now - link_.load()->LastWriteTime() <= kKeepAliveQuietMs)
        return;
    try {
        std::string value;
        // After three failed attempts, the disconnect button is clicked through the queue. A good
        // answer refreshes the mode in status panel 4.
        if (!Exchange("+l", value, true, "OK\r", 6000, 3)) {
            if (mainForm_)
                queue_.PostText({mainForm_, "tbtnDisconnect"}, "Click");
            Log("Панель не отвечает");
        } else {
            queue_.PostStatus(ModeText(value), 4);
        }
        // Updated after either outcome, so a silent panel is asked again only after the interval.
        // An exception leaves it unchanged, and the next pass retries.
        lastKeepAlive_ = now;
    } catch (const std::exception&) {
        // A failing keep-alive ends this pass only; the next pass tries again.
    }
}

void TDevVeltra::ReadConverter()
{
    // At most one read per 2000 ms. converterTime_ moves only on success, so a failed read is
    // retried on the next pass.
    if (clock_.nowMs() - converterTime_ <= kConverterPeriodMs)
        return;
    try {
        std::string value;
        if (Exchange("+c1", value, true, "OK", 6000, 3)) {
            auto reading = ReadHex(TrimControl(value));
            // An unreadable hex value throws, and the handler below logs it.
            if (!reading)
                throw std::runtime_error("converter reading " + value);
            lastConverterReading = static_cast<int>(*reading);
            // Both sliders, tsn1 and ts2n1, move to the same position.
            queue_.PostSlider(pages_.Control(page_id::kWiredLoops, "tsn1"), static_cast<int>(*reading),
                              "position");
            queue_.PostSlider(pages_.Control(page_id::kWiredLoops, "ts2n1"), static_cast<int>(*reading),
                              "position");
            converterTime_ = clock_.nowMs();
        }
    } catch (const std::exception&) {
        Log(" # !!! Ошибка при чтении данных с АЦП");
    }
}

}  // namespace nvx
