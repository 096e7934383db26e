// The companion's firmware update: the embedded image the window would offer, or a checked HEX
// file; progress and remaining time on the terminal; then a new connection and the verdict on
// the version the panel reports. Main thread (the shell's interface thread).
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "cli/Companion.h"
#include "core/NumberText.h"
#include "firmware/EmbeddedImages.h"
#include "firmware/FileUpdate.h"
#include "firmware/FirmwareImages.h"
#include "firmware/UpdateThread.h"
#include "firmware/UpdateVerdict.h"

namespace nvx::cli {

namespace {

// The pause between passes of the serve loop in UpdateFirmware. Each pass also calls
// session_.Tick.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Printed line by line by ConfirmUpdate before the question.
const char* const kWarning[] = {
    "Внимание: в момент перепрошивки необходимо обеспечить постоянное питание прибора!",
    "Во избежание поломки прибора не прерывайте связь между программой и прибором",
    "во время перепрошивки!",
    "Настройки прибора после перепрошивки останутся прежними.",
    "После окончания перепрошивки необходимо подождать 10 минут перед подключением",
    "к прибору, после того как вы убедитесь что версия прошивки изменилась, очистите историю прибора.",
};

// Shows the transfer on the progress line; runs on the main thread through the shell's ticks.
class TerminalTransferView : public UpdateWindowView {
public:
    explicit TerminalTransferView(cli::Progress& progress) : progress_(progress) {}

    void TransferStarted(int total) override { total_ = total; }
    void StatusText(const std::string& text) override { status_ = text; }
    // The bar has 20 slots of 5% each. With total 400 and position 130, percent is 32 (integer
    // division), giving 6 '#' and 14 '.'. A total of 0 shows 0%.
    void Progress(int position, const std::string& elapsed, const std::string& remaining) override
    {
        const int percent = total_ > 0 ? position * 100 / total_ : 0;
        const int filled = percent / 5;
        progress_.Activity(status_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(20 - filled), '.') + "] " +
                           std::to_string(percent) + "%  прошло " + elapsed + " осталось " + remaining);
    }
    // These are left empty because UpdateFirmware reports success or failure itself, from the
    // outcome after the worker ends.
    void CommitStarted() override {}
    void Succeeded() override {}
    void Failed() override {}

private:
    cli::Progress& progress_;
    int total_ = 0;
    std::string status_;
};

// Succeeded maps to an empty string. Block numbers are shown through WriteHex with width 4. For
// LinkLost, inBlocks tells a loss during block transfer from a loss during the commit.
std::string FailureText(const TransferOutcome& outcome)
{
    switch (outcome.result) {
    case TransferResult::BlockFailed:
        return "Панель не приняла блок прошивки " + WriteHex(outcome.failedBlock, 4) +
               "; прошивка не изменена";
    case TransferResult::CommitRefused:
        return "Панель не приняла команду завершения перепрошивки (+EE)";
    case TransferResult::LinkLost:
        return outcome.inBlocks
                   ? "Связь с панелью потеряна при передаче блока " + WriteHex(outcome.failedBlock, 4)
                   : "Связь с панелью потеряна при завершении перепрошивки";
    case TransferResult::Stopped:
        return "Перепрошивка прервана";
    case TransferResult::Succeeded:
        break;
    }
    return {};
}

} // namespace

RunOutcome Companion::PrepareFirmwareFile()
{
    // The whole file is read in binary mode and parsed at once. Both open and parse failures end
    // the run with a Usage code, and accepted rows are kept for UpdateFirmware's file branch.
    std::ifstream file(request_.firmwareFile, std::ios::binary);
    if (!file)
        return RunOutcome::Failure(ExitCode::Usage,
                                   "Не удалось открыть файл прошивки " + request_.firmwareFile);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FirmwareFileRows parsed = ParseFirmwareFile(text);
    if (!parsed.Accepted())
        return RunOutcome::Failure(ExitCode::Usage, parsed.error);
    firmwareRows_ = std::move(parsed.rows);
    return RunOutcome::Success();
}

bool Companion::ConfirmUpdate()
{
    for (const char* line : kWarning)
        progress_.Line(line);
    progress_.Line("Продолжить? (да/нет)");
    std::string answer;
    // End of input counts as a refusal. The answer must match one of the four forms exactly; it is
    // not trimmed or case-folded.
    if (!std::getline(std::cin, answer))
        return false;
    return answer == "да" || answer == "д" || answer == "y" || answer == "yes";
}

RunOutcome Companion::UpdateFirmware()
{
    TDevVeltra& device = session_.Device();
    // Taken before the transfer, so ReconnectAndJudge can compare it with the version reported
    // after the new connection.
    const int versionBefore = device.publishedVersion;
    TerminalTransferView view(progress_);
    TransferSettings settings;
    settings.waitMs = static_cast<std::uint32_t>(request_.updateWaitMs);
    TransferOutcome outcome;
    // Stays -1 for a file update. Only the embedded branch sets it, from the image set's version.
    int expectedVersion = -1;

    // A generic lambda, so the same loop serves both TUpdateThread and FileUpdate. It keeps the
    // shell ticking while the worker runs. On interruption it terminates the worker, sets
    // abortState and stops the link, then keeps looping until the worker reports Finished.
    auto serve = [&](auto& worker) {
        while (!worker.Finished()) {
            session_.Tick();
            if (interrupted_()) {
                worker.Terminate();
                device.abortState = true;
                if (TModem* link = session_.Link())
                    link->StopSelf(); // ends the worker's reads at once; the link still rests
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        // After the loop, it joins the worker and ticks once more, then reads the outcome.
        worker.WaitFor();
        session_.Tick();
        outcome = worker.Outcome();
    };

    // With no file given, the embedded image set decides whether an update is offered and which
    // image fits.
    if (request_.firmwareFile.empty()) {
        const FirmwareImages images = LoadImages(EmbeddedImageText);
        if (UpdateOffered(images.available, device.publishedType, versionBefore) != UpdateOffer::Offered) {
            results_ << "Перепрошивка не требуется\n";
            return RunOutcome::Success();
        }
        const int image = SelectImage(device.processorSelector, device.boardSelector, device.dkSelector);
        // SelectImage returning 0 means no image matches the three selectors.
        if (image == 0)
            return RunOutcome::Failure(ExitCode::WrongDevice, "Не найдена подходящая пошивка");
        const std::vector<std::string>& lines = images.Image(image);
        if (lines.empty())
            return RunOutcome::Failure(ExitCode::Internal,
                                       "Встроенная прошивка " + std::to_string(image) + " не загружена");
        results_ << "Текущая версия прошивки панели: " << device.versionString << '\n'
                 << "Доступна следующая версия для перепрошивки: " << lines.front().substr(0, 14) << '\n';
        // assumeYes skips the prompt. A refusal ends the run as OperationFailed.
        if (!request_.assumeYes && !ConfirmUpdate())
            return RunOutcome::Failure(ExitCode::OperationFailed, "Перепрошивка отменена");
        expectedVersion = images.available.firmwareVersion;
        // The link is suspended only in this branch, before the update thread starts.
        session_.Link()->Suspend();
        TUpdateThread thread(device, view, lines, settings);
        thread.Start();
        serve(thread);
    } else {
        // A file update uses its own settings: an empty block answer does not break the link, and
        // the extra progress steps come from FileUpdate::FileSettings().
        settings.emptyBlockAnswerBreaksLink = false;
        settings.extraProgressSteps = FileUpdate::FileSettings().extraProgressSteps;
        FileUpdate update(device, view, firmwareRows_, settings);
        update.Start();
        serve(update);
    }
    progress_.Activity({});
    if (outcome.result != TransferResult::Succeeded)
        return RunOutcome::Failure(ExitCode::OperationFailed,
                                   "В процессе перепрошивки возникли ошибки!\n" + FailureText(outcome));
    // A missing commit answer is not failure by itself. Reconnecting still runs, and the reported
    // version decides.
    progress_.Line(outcome.commitAnswered ? "Перепрошивка завершена, подключаемся снова"
                                          : "Панель не ответила на команду завершения; подключаемся снова, "
                                            "чтобы узнать, работает ли новая прошивка");
    return ReconnectAndJudge(versionBefore, expectedVersion);
}

RunOutcome Companion::ReconnectAndJudge(int versionBefore, int expectedVersion)
{
    // Disconnecting and clearing established_ and lastStatus_ make Connect start as a fresh
    // connection.
    session_.Disconnect();
    established_ = false;
    lastStatus_.clear();
    RunOutcome connected = Connect();
    // A connection failure keeps its exit code, and the message is prefixed to show it happened
    // after the update.
    if (!connected.ok())
        return RunOutcome::Failure(connected.code, "После перепрошивки: " + connected.message);
    const UpdateVerdict verdict =
        JudgeUpdate(versionBefore, expectedVersion, session_.Device().publishedVersion);
    results_ << "Версия прошивки панели: " << session_.Device().versionString << '\n' << verdict.text << '\n';
    // Only JudgeUpdate's verdict decides success, and its text is both printed and used as the
    // failure message.
    if (!verdict.newFirmwareRuns)
        return RunOutcome::Failure(ExitCode::OperationFailed, verdict.text);
    return RunOutcome::Success();
}

} // namespace nvx::cli
