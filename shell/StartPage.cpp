/*
 * Turns the window program's arguments and NVX_PAGE value into a start choice, and builds the help
 * and page-list texts it shows. ParseWindowStart walks the arguments in order, letting --page
 * replace the variable's value. BuiltPage then accepts only an all-digit text naming a page the
 * Session has built. Refused and WindowUsageText both end with PageListText, which filters the
 * constant caption table through Session::Page. The caption table is the only state, and it is
 * read-only.
 */
#include "shell/StartPage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "device/PageDirectory.h"
#include "shell/Session.h"

namespace nvx {

namespace {

// Pairs a page identifier with the caption shown for it in the page list.
struct PageName {
    int id;
    const char* caption;
};

// The page tree's captions; the pages without a node are named as their windows say.
constexpr PageName kPageNames[] = {
    {1, "Настройка шлейфов"},
    {2, "Характеристики радиосистемы"},
    {8, "Настройка радиобрелоков"},
    {10, "Каналы связи"},
    {12, "Настройка радиодатчиков"},
    {13, "Настройка разделов"},
    {14, "Коды"},
    {15, "История"},
    {16, "Общие настройки"},
    {17, "Настройка GPRS"},
    {20, "Системные события"},
    {21, "Настройки SMS"},
    {22, "Настройки инженерных номеров"},
    {29, "Журнал событий online"},
    {33, "Карта состояния радиодатчиков"},
    {45, "Радиоклавиатуры"},
    {66, "Дымовой датчик"},
    {226, "Датчик движения (страница по умолчанию)"},
    {500, "Радиореле"},
    {501, "Радиореле 1"},
    {502, "Радиореле 2"},
    {503, "Радиореле 3"},
    {504, "Радиореле 4"},
    {505, "Радиореле 5"},
};

// Returns the identifier only when the whole text is decimal digits and the session has built that
// page. The digit check turns away "-1", "+16" and " 16" before parsing; leading zeros pass, so
// "016" gives 16.
std::optional<int> BuiltPage(const std::string& text, const Session& session)
{
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int id = 0;
    // A run of digits too long for int, such as "99999999999", sets result_out_of_range here and
    // is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || !session.Page(id))
        return std::nullopt;
    return id;
}

// A refusal carries no page; its text is the reason, a blank line, a heading and every built page
// with its number.
WindowStart Refused(const std::string& why, const Session& session)
{
    return {WindowStart::Outcome::Refused, std::nullopt,
            why + "\n\nСтраницы программы (номер и название):\n" + PageListText(session)};
}

} // namespace

// Lists the pages in the caption table's order, one line each. Entries whose page the session did
// not build are skipped.
std::string PageListText(const Session& session)
{
    std::string text;
    for (const PageName& page : kPageNames) {
        if (!session.Page(page.id))
            continue;
        char number[8];
        // Right-aligns the identifier in five columns and adds two blanks, so 16 becomes "   16
        // ". The eight-byte buffer holds five digits, two blanks and the terminator.
        std::snprintf(number, sizeof number, "%5d  ", page.id);
        text += number;
        text += page.caption;
        text += '\n';
    }
    return text;
}

// Arguments are handled left to right, and the first unknown one refuses at once. So "--help" only
// wins if nothing unknown comes before it. A later --page replaces an earlier one, and `source`
// names where the checked text came from for the messages.
WindowStart ParseWindowStart(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& pageVariable, const Session& session)
{
    std::optional<std::string> pageText = pageVariable;
    std::string source = "NVX_PAGE";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
            return {WindowStart::Outcome::Help, std::nullopt, WindowUsageText(session)};
        if (argument == "--page") {
            // "--page" as the last argument has no value to take.
            if (i + 1 == arguments.size())
                return Refused("--page: не указан номер страницы.", session);
            pageText = arguments[++i];
            source = "--page";
        } else if (argument.starts_with("--page=")) {
            // Skips the seven characters of "--page=", so "--page=16" gives "16" and "--page="
            // gives an empty text, refused below.
            pageText = argument.substr(7);
            source = "--page";
        } else {
            return Refused("Неизвестный параметр «" + argument + "». Справка: nvx-config --help.", session);
        }
    }
    // Nothing named a page, so the default start runs with no page: the motion-sensor page.
    if (!pageText)
        return {};
    // An empty NVX_PAGE or "--page=" is refused with the name of its source.
    if (pageText->empty())
        return Refused(source + ": не указан номер страницы.", session);
    const std::optional<int> id = BuiltPage(*pageText, session);
    if (!id)
        return Refused(source + ": нет страницы с номером «" + *pageText + "».", session);
    return {WindowStart::Outcome::Run, id, {}};
}

// The fixed usage text is followed by the same page list a refusal shows.
std::string WindowUsageText(const Session& session)
{
    return "Использование: nvx-config [--page НОМЕР]\n"
           "\n"
           "Окно настройки датчика NVX и панели. Без параметров открывается страница датчика движения\n"
           "с одной кнопкой защиты от животных.\n"
           "\n"
           "  --page НОМЕР  открыть страницу с этим номером (то же, что переменная окружения "
           "NVX_PAGE=НОМЕР;\n"
           "                --page важнее). На странице панели видны её команды на панели инструментов\n"
           "                и в меню: прочитать страницу (Ctrl+R), записать страницу (Ctrl+W), прочитать\n"
           "                все настройки (Shift+Ctrl+R), записать все настройки (Shift+Ctrl+W), настройки\n"
           "                по умолчанию на странице и на всех страницах, остановить чтение/запись,\n"
           "                сохранить файл настроек (Ctrl+S) и загрузить его (Ctrl+L). Команды обмена\n"
           "                доступны после подключения и недоступны, пока идёт чтение или запись;\n"
           "                «Остановить» доступна только в это время. Результат — в журнале сообщений\n"
           "                и в цвете полей: синий — значение прочитано из панели или записано в неё\n"
           "                и подтверждено, красный — прочитать или записать не удалось.\n"
           "                Страница радиореле 501..505 открывается, когда список радиореле (500)\n"
           "                после чтения показывает это радиореле добавленным.\n"
           "  --help        эта справка\n"
           "\n"
           "Номер, под которым нет страницы, отклоняется сразу: программа называет страницы\n"
           "и завершается с кодом 2.\n"
           "\n"
           "Для показа и снимков экрана: NVX_AUTOCONNECT=1 подключается без диалога с настройками\n"
           "из current.ini, NVX_SCREENSHOT=ФАЙЛ.png сохраняет снимок окна, когда страница показана\n"
           "(с номером страницы — после её чтения), и завершает программу.\n"
           "\n"
           "Страницы (номер и название):\n" +
           PageListText(session);
}

} // namespace nvx
