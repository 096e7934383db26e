/*
 * Drives the panel firmware update window. Offer checks whether an update applies and picks an
 * image, and Show fills the form model. StartUpdate asks the device link to rest and starts a
 * TUpdateThread. That thread calls back through TransferStarted, Progress, CommitStarted,
 * Succeeded and Failed, which move state_ from 1 to 2 or 3. Leave stops any transfer, closes the
 * window and, after a success, records the expected firmware version before it restarts the link.
 * ConnectionRenewed then judges the update from the version that the panel publishes on the new
 * connection.
 */
#include "firmware/fUpdateIns.h"

#include "device/DevVeltra.h"
#include "firmware/UpdateVerdict.h"
#include "link/xModem.h"

namespace nvx {

namespace {

// Exit button captions: Show and StartUpdate reset the button to the first, and Succeeded switches
// it to the second.
constexpr const char* kExitBefore = "Выйти без перепрошивки";
constexpr const char* kExitAfter = "Завершить перепрошивку";

} // namespace

std::string UpdateWarningText()
{
    return "Внимание: в момент перепрошивки необходимо обеспечить постоянное питание прибора!\r\n"
           "Во избежание поломки прибора не прерывайте связь между программой и прибором\r\n"
           "во время перепрошивки!\r\n"
           "Настройки прибора после перепрошивки останутся прежними.\r\n"
           "После окончания перепрошивки необходимо подождать 10 минут перед подключением\r\n"
           "к прибору, после того как вы убедитесь что версия прошивки изменилась, очистите историю "
           "прибора.\r\n"
           "\r\n"
           "Продолжить?";
}

// Every control is registered by name here, before any other method addresses it; the window stays
// hidden until Offer reaches Show.
TformUpdateIns::TformUpdateIns(TDevVeltra& device, FirmwareImages images, UpdateWindowHooks hooks,
                               TransferSettings settings)
    : device_(device), images_(std::move(images)), hooks_(std::move(hooks)), settings_(settings)
{
    form_.add("formUpdateIns", ControlKind::Form, "Перепрошивка панели");
    form_.add("Label2", ControlKind::Label, "Текущая версия прошивки панели:");
    form_.add("lbOldName", ControlKind::Label);
    form_.add("Label1", ControlKind::Label, "Доступна следующая версия для перепрошивки:");
    form_.add("lbNewName", ControlKind::Label);
    form_.add("lbError", ControlKind::Label);
    form_.add("lbTimeAfterHead", ControlKind::Label, "Времени прошло:");
    form_.add("lbTimeAfter", ControlKind::Label);
    form_.add("lbTimeLostHead", ControlKind::Label, "Времени осталось:");
    form_.add("lbTimeLost", ControlKind::Label);
    form_.add("RzProgressBar1", ControlKind::ProgressBar);
    form_.add("btnUpdateVer", ControlKind::Button, "Перепрошить панель");
    form_.add("btnExit", ControlKind::Button, kExitBefore);
    form_.setAction("btnUpdateVer", [this] { StartUpdate(); });
    form_.setAction("btnExit", [this] { Leave(); });
    form_.setVisible("formUpdateIns", false);
}

TformUpdateIns::~TformUpdateIns()
{
    // The update thread holds a reference to this window as its view, so it is stopped and joined
    // before the window goes away.
    StopTransfer();
}

void TformUpdateIns::Offer()
{
    // Reset on every offer, so that StartUpdate accepts exactly one start per showing of the
    // window.
    state_ = 0;
    const UpdateOffer offer =
        UpdateOffered(images_.available, device_.publishedType, device_.publishedVersion);
    // A device that is not a panel gets no window and no message.
    if (offer == UpdateOffer::NotAPanel)
        return;
    if (offer == UpdateOffer::NotRequired) {
        hooks_.message("Перепрошивка не требуется");
        return;
    }
    const int image = SelectImage(device_.processorSelector, device_.boardSelector, device_.dkSelector);
    // An image number of 0 means that no image fits the processor, board and DK selectors, and an
    // image with no lines counts the same way.
    if (image == 0 || images_.Image(image).empty()) {
        hooks_.message("Не найдена подходящая пошивка");
        return;
    }
    Show(image);
}

void TformUpdateIns::Show(int image)
{
    image_ = image;
    // The main window stays disabled until Leave enables it again.
    hooks_.enableMainWindow(false);
    form_.setEnabled("btnUpdateVer", true);
    form_.setEnabled("btnExit", true);
    form_.setText("btnExit", kExitBefore);
    SetTimesVisible(false);
    form_.update("RzProgressBar1", [](Control& c) { c.value = 0; });
    form_.setVisible("Label1", true);
    form_.setVisible("lbNewName", true);
    SetStatus("", "clBlack");
    form_.setText("lbOldName", device_.versionString);
    // The new version's name is the first 14 characters of the image's first line; Offer has
    // already turned away empty images, so front() has a line.
    form_.setText("lbNewName", images_.Image(image).front().substr(0, 14));
    form_.setVisible("formUpdateIns", true);
}

void TformUpdateIns::StartUpdate()
{
    TModem* link = device_.Link();
    if (state_ != 0 || image_ == 0 || !link)
        return; // one transfer per showing of the window
    state_ = 1;
    form_.setEnabled("btnUpdateVer", false);
    form_.setEnabled("btnExit", true);
    form_.setText("btnExit", kExitBefore);
    SetStatus("", "clBlack");
    SetTimesVisible(true);
    // Kept so that ConnectionRenewed can compare the version before the update with the version
    // after it.
    versionBefore_ = device_.publishedVersion;
    // The link thread is asked to rest, so that the update thread can use the port.
    link->Suspend();
    try {
        thread_ = std::make_unique<TUpdateThread>(device_, *this, images_.Image(image_), settings_);
        thread_->Start();
    } catch (const std::exception& e) {
        hooks_.log(std::string(" # !!! Перепрошивка не запущена: ") + e.what());
        form_.setEnabled("btnUpdateVer", false);
        form_.setEnabled("btnExit", true);
        // A failed start ends in state 3 with the update button disabled, so Leave still stops and
        // restarts the link; no Succeeded callback ran, so no version is expected.
        state_ = 3;
    }
}

void TformUpdateIns::StopTransfer()
{
    if (!thread_)
        return;
    // The order matters: the device's abort flag and Terminate come first, then the link's reads
    // are cut short, and only then does WaitFor join. The outcome is copied before reset because
    // Leave reads it after the thread object is gone.
    device_.abortState = true;
    thread_->Terminate();
    if (TModem* link = device_.Link())
        link->StopSelf(); // cuts the update thread's reads short; the link still rests
    thread_->WaitFor();
    outcome_ = thread_->Outcome();
    thread_.reset();
}

void TformUpdateIns::Leave()
{
    const int state = state_;
    // Both values are taken before StopTransfer, which clears thread_.
    const bool ran = thread_ != nullptr;
    if (state != 0)
        StopTransfer();
    // The thread has ended here, so its outcome stands.
    const bool succeeded = ran && state == 3 && outcome_.result == TransferResult::Succeeded;
    if (state == 2)
        form_.setEnabled("btnExit", false);
    if (state != 0)
        hooks_.setStatusPanel(2, "");
    hooks_.enableMainWindow(true);
    form_.setVisible("formUpdateIns", false);
    hooks_.close();
    // When nothing was started, the link was never suspended, so it is not restarted.
    if (state == 0)
        return;
    // Only what the panel reports after the new connection says whether its new firmware runs.
    if (succeeded)
        expectedVersion_ = images_.available.firmwareVersion;
    // stopLink resumes, stops and joins the resting link, and pressConnect opens a new connection
    // whose published version reaches ConnectionRenewed.
    hooks_.stopLink();
    hooks_.pressConnect();
}

void TformUpdateIns::ConnectionRenewed()
{
    if (!expectedVersion_)
        return;
    const UpdateVerdict verdict = JudgeUpdate(versionBefore_, *expectedVersion_, device_.publishedVersion);
    // Cleared right after judging, so that a later reconnection gives no second verdict.
    expectedVersion_.reset();
    hooks_.log(verdict.text);
    hooks_.message(verdict.text);
}

void TformUpdateIns::TransferStarted(int progressTotal)
{
    state_ = 2;
    form_.update("RzProgressBar1", [&](Control& c) {
        c.maximum = progressTotal;
        c.value = 0;
    });
}

void TformUpdateIns::StatusText(const std::string& text)
{
    SetStatus(text, "clBlack");
}

void TformUpdateIns::Progress(int position, const std::string& elapsed, const std::string& remaining)
{
    form_.update("RzProgressBar1", [&](Control& c) { c.value = position; });
    form_.setText("lbTimeAfter", elapsed);
    form_.setText("lbTimeLost", remaining);
}

void TformUpdateIns::CommitStarted()
{
    form_.setEnabled("btnExit", false);
}

void TformUpdateIns::Succeeded()
{
    state_ = 3;
    form_.setEnabled("btnUpdateVer", false);
    // The name shown in Show becomes the current version, both in the window and in status panel
    // 1.
    const std::string newName = form_.text("lbNewName");
    hooks_.setStatusPanel(1, newName);
    form_.setText("lbOldName", newName);
    form_.setVisible("Label1", false);
    form_.setVisible("lbNewName", false);
    form_.setText("btnExit", kExitAfter);
    form_.setEnabled("btnExit", true);
    // A panel that restarted at once said nothing to the commit: the new connection will tell.
    if (thread_ && !thread_->Outcome().commitAnswered)
        SetStatus("Панель не ответила на команду завершения: версия будет проверена после переподключения.",
                  "clBlack");
    else
        SetStatus("Перепрошивка успешно завершена!", "clGreen");
}

void TformUpdateIns::Failed()
{
    // A failure shares state 2 with a running transfer, so Leave treats it like an interrupted
    // transfer.
    state_ = 2;
    SetStatus("В процессе перепрошивки возникли ошибки!", "clRed");
    form_.setEnabled("btnUpdateVer", false);
    form_.setEnabled("btnExit", true);
}

void TformUpdateIns::SetStatus(const std::string& text, const std::string& colour)
{
    form_.setText("lbError", text);
    form_.setFontColor("lbError", colour);
}

void TformUpdateIns::SetTimesVisible(bool visible)
{
    // The elapsed and remaining time labels are shown only while a transfer has been started.
    for (const char* name : {"lbTimeAfterHead", "lbTimeAfter", "lbTimeLostHead", "lbTimeLost"})
        form_.setVisible(name, visible);
}

} // namespace nvx
