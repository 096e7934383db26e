/*
 * Runs a firmware file transfer on its own thread while the link's normal traffic is held. Start
 * flags keep-alive as suspended, asks the link to suspend and starts Execute. Execute waits for
 * the suspension, runs the transfer over the file's blocks, logs failure lines, then resumes the
 * link and clears the flag. finished_ is set last, and the destructor calls Terminate and joins
 * the thread.
 */
#include "firmware/FileUpdate.h"

#include "core/NumberText.h"
#include "device/DevVeltra.h"
#include "link/xModem.h"

namespace nvx {

namespace {

// How long Execute waits for the link to report itself suspended.
constexpr std::uint32_t kLinkRestTimeoutMs = 40000;

} // namespace

FileUpdate::FileUpdate(TDevVeltra& device, TransferView& view, std::vector<FirmwareRow> rows,
                       TransferSettings settings)
    : device_(device), rows_(std::move(rows)), transfer_(device, view, settings)
{
}

FileUpdate::~FileUpdate()
{
    // Joining keeps the thread, which captures this, from outliving the object.
    Terminate();
    WaitFor();
}

TransferSettings FileUpdate::FileSettings()
{
    TransferSettings settings;
    settings.emptyBlockAnswerBreaksLink = false;
    settings.waitMs = kFileWaitMs;
    settings.extraProgressSteps = 102;
    return settings;
}

void FileUpdate::Start()
{
    // Set before the thread starts, so keep-alive is held for the whole transfer.
    device_.keepAliveSuspended = true;
    if (TModem* link = device_.Link())
        link->Suspend();
    thread_ = std::thread([this] { Execute(); });
}

void FileUpdate::WaitFor()
{
    if (thread_.joinable())
        thread_.join();
}

void FileUpdate::Execute()
{
    TModem* link = device_.Link();
    // A link that does not suspend in time ends the update as LinkLost without any transfer.
    if (link && !link->WaitSuspended(kLinkRestTimeoutMs))
        outcome_.result = TransferResult::LinkLost;
    else
        outcome_ = transfer_.Run(FileBlocks(rows_));
    for (const std::string& line : FileUpdateFailureLines(outcome_))
        device_.Queue().PostLog(line, true, false);
    if (link)
        link->Resume();
    device_.keepAliveSuspended = false;
    // Set after the link is resumed and the flag cleared.
    finished_ = true;
}

std::vector<std::string> FileUpdateFailureLines(const TransferOutcome& outcome)
{
    switch (outcome.result) {
    case TransferResult::Succeeded:
    case TransferResult::Stopped:
        return {};
    default:
        break;
    }
    // A block failure names the block as four hex digits; otherwise the completion command is
    // reported.
    if (outcome.inBlocks)
        return {"ОШИБКА! Прошивка не обновлена! Не удалось стереть содержимое флэш.",
                "Панель не приняла блок прошивки " + WriteHex(outcome.failedBlock, 4) +
                    "; команда завершения не отправлялась."};
    return {"ОШИБКА! Прошивка не обновлена! Не удалось записать строку из файла прошивки.",
            "Панель не приняла команду завершения перепрошивки (+EE)."};
}

} // namespace nvx
