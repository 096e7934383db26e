/*
 * Maps the serial component's EDeviceError codes to fixed Russian sentences. For failed reads and
 * writes it adds a plain account of the OS error. Any other exception keeps its own what() text.
 */
#include "serial/UserErrorText.h"

#include <cerrno>

#include "serial/XComErr.h"

namespace nvx {

namespace {

// What an OS error of a read or write means for the line.
std::string OsErrorText(int osError)
{
    // EIO, ENXIO and ENODEV all mean the line's device has gone, including the hang-up that
    // WaitForInput reports as EIO. Unlisted errors are shown by their number.
    switch (osError) {
    case EIO:
    case ENXIO:
    case ENODEV:
        return "устройство отключено или кабель вынут";
    case EAGAIN:
        return "порт не принимает данные";
    default:
        return "код ошибки системы " + std::to_string(osError);
    }
}

} // namespace

std::string UserErrorText(const std::exception& failure)
{
    const auto* error = dynamic_cast<const EDeviceError*>(&failure);
    if (!error)
        return failure.what();
    switch (error->ErrorCode()) {
    case DeviceErrorCode::NotOpened:
        return "Порт не открыт.";
    case DeviceErrorCode::AlreadyOpened:
        return "Порт уже открыт.";
    case DeviceErrorCode::LineBlock:
        return "Драйвер порта не принял параметры линии.";
    case DeviceErrorCode::SendLocked:
    case DeviceErrorCode::ReadLocked:
        return "Порт занят другой операцией.";
    case DeviceErrorCode::Queues:
        return "Драйвер порта не принял размеры очередей.";
    case DeviceErrorCode::Timeouts:
        return "Драйвер порта не принял тайм-ауты.";
    case DeviceErrorCode::ReadFailed:
        return "Не удалось прочитать данные из порта: " + OsErrorText(error->OsError()) + ".";
    case DeviceErrorCode::WriteFailed:
        return "Не удалось записать данные в порт: " + OsErrorText(error->OsError()) + ".";
    case DeviceErrorCode::CannotOpen:
        return "Не удалось открыть порт.";
    // Codes this switch does not know are shown by number, so they still reach the user.
    default:
        return "Ошибка порта, код " + std::to_string(error->ErrorCode()) + ".";
    }
}

} // namespace nvx
