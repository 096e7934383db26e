/*
 * Turns the panel's reported versions into a success flag and a message.
 */
#include "firmware/UpdateVerdict.h"

namespace nvx {

UpdateVerdict JudgeUpdate(int versionBefore, int expectedVersion, int versionAfter)
{
    const std::string after = std::to_string(versionAfter);
    // With a known expected version, only that version counts. With -1, any change counts, for
    // example 45 before and 46 after.
    if (expectedVersion >= 0 ? versionAfter == expectedVersion : versionAfter != versionBefore)
        return {true, "Новая прошивка работает: панель сообщает версию " + after + "."};
    if (versionAfter == versionBefore)
        return {false, "ВНИМАНИЕ! Панель сообщает прежнюю версию прошивки " + after +
                           ": новая прошивка не работает."};
    return {false, "ВНИМАНИЕ! Панель сообщает версию " + after + ", а не " + std::to_string(expectedVersion) +
                       ": новая прошивка не работает."};
}

} // namespace nvx
