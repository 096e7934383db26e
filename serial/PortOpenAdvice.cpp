/*
 * Turns a failed port open into a reason and a remedy, both in Russian, for the user. Failures
 * carrying an EPortOpenError are sorted by their fault. A refused permission goes on to
 * AdviseOnDeniedPort, which looks at the device node's group, its mode and the user's groups to
 * choose between a chmod, a usermod and a fresh login. PortOpenMessage puts the status line in
 * front of the two parts.
 */
#include "serial/PortOpenAdvice.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "serial/XComErr.h"

namespace nvx {

namespace {

// Comma-separated names for the Missing advice: ports ttyS0 and ttyUSB0 give "ttyS0, ttyUSB0".
std::string Joined(const std::vector<SerialPort>& ports)
{
    std::string text;
    for (const SerialPort& port : ports)
        text += (text.empty() ? "" : ", ") + port.name;
    return text;
}

std::string UserName()
{
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_name : std::string();
}

// Checks both the effective group and the supplementary list. The first getgroups call only asks
// for the count, and a failing call (-1) is clamped to an empty list rather than a huge size.
bool InSupplementaryGroups(gid_t gid)
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return ::getegid() == gid || std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The group database lists the user as a member, so the group is waiting for the next login.
bool ListedMember(const group& owner, const std::string& user)
{
    // gr_mem is a null-terminated array of names; a null array counts as no members.
    for (char** member = owner.gr_mem; member && *member; ++member)
        if (user == *member)
            return true;
    return false;
}

} // namespace

PortOpenAdvice AdviseOnDeniedPort(const std::string& path)
{
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0)
        return {"Нет прав на доступ к порту " + path + ".",
                "Проверьте права на папку устройства или обратитесь к администратору компьютера."};
    const group* owner = ::getgrgid(node.st_gid);
    // A group missing from the database is named by its number, for example "20".
    const std::string groupName = owner ? owner->gr_name : std::to_string(node.st_gid);
    const std::string reason = "Нет прав на открытие порта: устройство " + path + " принадлежит группе " +
                               groupName + ", а пользователь в неё не входит.";
    // The mode is checked before membership. If the group cannot both read and write, joining it
    // would not help, so the remedy is chmod 660 instead.
    if ((node.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {"Нет прав на открытие порта: права устройства " + path + " не дают открыть его ни группе " +
                    groupName + ", ни пользователю.",
                "Верните устройству права на чтение и запись для группы:\nsudo chmod 660 " + path +
                    "\nили обратитесь к администратору компьютера."};
    // A user listed in the group database but missing from this process's groups was added after
    // the session began. Only a new login brings the group in, so running usermod again would not
    // help.
    if (owner && ListedMember(*owner, UserName()) && !InSupplementaryGroups(node.st_gid))
        return {reason, "Пользователь уже добавлен в группу " + groupName +
                            ", но это вступит в силу только после нового входа: выйдите из системы и войдите "
                            "снова (или перезагрузите компьютер)."};
    return {reason,
            "Добавьте пользователя в группу командой\nsudo usermod -aG " + groupName +
                " $USER\nи войдите в систему заново (выйдите из сеанса и войдите снова): новая группа "
                "действует только после нового входа."};
}

PortOpenAdvice AdviseOnOpenFailure(const std::exception& failure, const std::string& portName,
                                   const std::vector<SerialPort>& ports)
{
    // Only EPortOpenError carries the node path, the fault and the OS error. An EDeviceError here
    // comes from after the descriptor was opened, when the line or queues were applied.
    const auto* refusal = dynamic_cast<const EPortOpenError*>(&failure);
    if (!refusal) {
        // Opened, but the driver refused the line settings or the queues.
        if (dynamic_cast<const EDeviceError*>(&failure))
            return {"Порт " + portName +
                        " открылся, но не принял настройки линии (19200 бит/с, 8 бит данных).",
                    "Проверьте, что это последовательный порт, переподключите кабель и подключитесь снова."};
        return {"Не удалось открыть порт " + portName + ".", "Переподключите кабель и подключитесь снова."};
    }
    const std::string& path = refusal->Path();
    switch (refusal->Fault()) {
    // The advice depends on the list: with no ports at all, the user is told to plug in the cable;
    // otherwise the user picks one of the existing names.
    case PortOpenFault::Missing:
        return {"Порт " + path + " не существует.",
                ports.empty() ? "Последовательных портов в системе нет: подключите кабель программирования и "
                                "обновите список портов."
                              : "Имеющиеся порты: " + Joined(ports) +
                                    ". Проверьте, что кабель подключён, и выберите порт из списка."};
    case PortOpenFault::Busy:
        return {"Порт " + path + " занят другой программой.",
                "Закройте программу, которая его использует (терминал, другую копию программы настройки), "
                "и подключитесь снова."};
    case PortOpenFault::Denied:
        return AdviseOnDeniedPort(path);
    case PortOpenFault::NotSerial:
        return {path + " не является последовательным портом.", "Выберите порт из списка."};
    case PortOpenFault::Other:
        break;
    }
    // PortOpenFault::Other, and any fault the switch does not name, end here with the raw OS error
    // code.
    return {"Система не открыла порт " + path + " (код ошибки " + std::to_string(refusal->OsError()) + ").",
            "Переподключите кабель и подключитесь снова."};
}

std::string PortOpenStatus(const std::string& portName)
{
    return "Ошибка при открытии COM порта: " + portName;
}

std::string PortOpenMessage(const std::string& portName, const PortOpenAdvice& advice)
{
    return PortOpenStatus(portName) + "\n" + advice.reason + "\n" + advice.remedy;
}

} // namespace nvx
