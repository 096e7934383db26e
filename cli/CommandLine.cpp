/*
 * Turns the console tool's arguments into a validated Request, or into nullopt when help is asked.
 * ParseCommandLine walks the arguments, splits "--name=value" and looks each name up in the option
 * table. It hands each option to a Parser, whose Flag and WithValue fill the request and allow
 * only one action. Parser::Check then refuses combinations that cannot run and fills in the
 * factory master key. Every refusal is a UsageError with a Russian message, and UsageText returns
 * the help text.
 */
#include "cli/CommandLine.h"

#include <cctype>
#include <filesystem>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "device/FactoryDefaults.h"
#include "device/PageDirectory.h"
#include "shell/ProfileComparison.h"

namespace nvx::cli {

namespace {

// True only for a non-empty run of ASCII decimal digits; the cast to unsigned char keeps
// std::isdigit defined for bytes above 127, and signs or spaces fail.
bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Accepts a positive page number written only in digits: "007" gives 7, while "0", "+5", "5x" and
// a number beyond int are refused. The motion sensor's page is refused, and the message points to
// that device's own actions.
int ParsePageId(const std::string& option, const std::string& text)
{
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars reports a value too large for int as an error, so an overflowing number is
    // refused rather than wrapped.
    if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size() || id <= 0)
        throw UsageError(option + ": номер страницы должен быть целым положительным числом, а не \"" + text +
                         "\"");
    if (id == page_id::kMotionSensor)
        throw UsageError(option + " " + text + ": для датчика NVX используйте --status или --pet-immunity");
    return id;
}

// Joins the comparable page ids for error messages with no leading comma: ids 3 and 7 give "3,7".
std::string ComparableList()
{
    std::string list;
    for (int id : ComparablePages())
        list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
}

// Splits the text on commas and checks each item both as digits and as a comparable page.
// Duplicates are dropped and the first order is kept: with 5 and 7 comparable, "5,7,5" gives 5
// then 7. An empty item, as in "5," or ",5", and an empty text are refused.
std::vector<int> ParsePageList(const std::string& option, const std::string& text)
{
    std::vector<int> pages;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // The last item runs to the end of the text; each earlier item stops just before its
        // comma.
        const std::string item =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int id = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), id);
        if (!AllDigits(item) || error != std::errc() || end != item.data() + item.size())
            throw UsageError(option + ": номера страниц через запятую, а не \"" + text + "\"");
        if (!IsComparable(id))
            throw UsageError(option + ": страницу " + item + " сравнить нельзя; можно: " + ComparableList());
        if (std::find(pages.begin(), pages.end(), id) == pages.end())
            pages.push_back(id);
        if (comma == std::string::npos)
            return pages;
        from = comma + 1;
    }
}

// Collects the request while the arguments are read; the three flags record which options were
// given at all, since the request's fields alone cannot tell a default from a given empty value.
struct Parser {
    Request request;
    bool actionGiven = false;
    bool phoneGiven = false;
    bool keyGiven = false;

    // Every action option passes through here, so a second action of any kind, even the same one
    // repeated, is refused.
    void SetAction(Action action, const std::string& option)
    {
        if (actionGiven)
            throw UsageError("Укажите одно действие; лишнее: " + option);
        request.action = action;
        actionGiven = true;
    }

    // Handles the options that take no value; --update-firmware reaches here only when no file
    // follows it.
    void Flag(const std::string& option)
    {
        if (option == "--modem")
            request.connection.modem = true;
        else if (option == "--list-ports")
            SetAction(Action::ListPorts, option);
        else if (option == "--status")
            SetAction(Action::Status, option);
        else if (option == "--read-all")
            SetAction(Action::ReadAll, option);
        else if (option == "--write-all")
            SetAction(Action::WriteAll, option);
        else if (option == "--verbose")
            request.verbose = true;
        else if (option == "--update-firmware")
            SetAction(Action::UpdateFirmware, option);
        else if (option == "--yes")
            request.assumeYes = true;
        else if (option == "--compare")
            SetAction(Action::Compare, option);
        else if (option == "--write-changed")
            SetAction(Action::WriteChanged, option);
        else if (option == "--no-verify")
            request.verify = false;
        else
            throw UsageError("Неизвестный параметр: " + option);
    }

    // Handles the options that take a value. Every action option except --pet-immunity calls
    // SetAction before checking its value, so a repeated action is reported before a bad value.
    void WithValue(const std::string& option, const std::string& value)
    {
        if (option == "--port") {
            request.connection.portText = value;
        } else if (option == "--phone") {
            request.connection.phone = value;
            phoneGiven = true;
        } else if (option == "--master-key") {
            // A panel key has four digits; a shorter number is sent with leading zeros.
            if (!AllDigits(value) || value.size() > 4)
                throw UsageError("--master-key: мастер-ключ — до четырёх цифр, а не \"" + value + "\"");
            request.connection.masterKey = value;
            keyGiven = true;
        } else if (option == "--pet-immunity") {
            if (value != "on" && value != "off")
                throw UsageError("--pet-immunity: укажите on или off, а не \"" + value + "\"");
            SetAction(Action::PetImmunity, option);
            request.petImmune = value == "on";
        } else if (option == "--read-page") {
            SetAction(Action::ReadPage, option);
            request.pageId = ParsePageId(option, value);
        } else if (option == "--write-page") {
            SetAction(Action::WritePage, option);
            request.pageId = ParsePageId(option, value);
        } else if (option == "--save-history") {
            SetAction(Action::SaveHistory, option);
            // The letter case of the extension does not matter: "events.XLS" is accepted as a
            // workbook.
            if (!HistoryFileKind(value))
                throw UsageError("--save-history: файл .txt (текст) или .xls (Excel), а не \"" + value + "\"");
            request.historyFile = value;
        } else if (option == "--update-firmware") {
            SetAction(Action::UpdateFirmware, option);
            if (value.empty())
                throw UsageError("--update-firmware: не указан файл прошивки");
            request.firmwareFile = value;
        } else if (option == "--update-wait-ms") {
            // At most seven digits keeps std::stoi within int; the largest, 9999999 ms, is under
            // three hours.
            if (!AllDigits(value) || value.empty() || value.size() > 7)
                throw UsageError("--update-wait-ms: укажите число миллисекунд, а не \"" + value + "\"");
            request.updateWaitMs = std::stoi(value);
        } else if (option == "--sms-template") {
            if (value.empty())
                throw UsageError("--sms-template: не указан файл шаблона SMS");
            request.smsTemplate = value;
        } else if (option == "--pages") {
            // A repeated --pages replaces the earlier list instead of adding to it.
            request.pages = ParsePageList(option, value);
        } else if (option == "--profile") {
            if (value.empty())
                throw UsageError("--profile: не указан файл настроек");
            request.profile = value;
        }
    }

    // Runs once after all arguments, so the order of options on the command line does not affect
    // these rules.
    void Check()
    {
        if (!actionGiven)
            throw UsageError(
                "Не указано действие: --list-ports, --status, --pet-immunity, --read-page, "
                "--write-page, --read-all, --write-all, --compare, --write-changed, --save-history или "
                "--update-firmware");
        // Actions that need no device skip the port, modem and key checks below; for them only
        // --profile is refused.
        if (!request.NeedsDevice()) {
            if (!request.profile.empty())
                throw UsageError("--profile применяется только к чтению и записи страниц");
            return;
        }
        if (PortNameOf(request.connection.portText).empty())
            throw UsageError("Не указан порт: --port ПОРТ");
        if (request.connection.modem && request.connection.phone.empty())
            throw UsageError("Для связи через GSM-модем нужен номер телефона: --phone НОМЕР");
        // --phone without --modem is refused even with an empty number, because phoneGiven records
        // the option itself.
        if (!request.connection.modem && phoneGiven)
            throw UsageError("Номер телефона нужен только при связи через GSM-модем: добавьте --modem");
        // An explicit key is kept as typed, so "12" stays "12"; the factory key is filled in only
        // when --master-key is absent.
        if (!keyGiven)
            request.connection.masterKey = kFactoryMasterKey;
        if (!request.profile.empty() && !request.Reads() && !request.Writes() && !request.Compares())
            throw UsageError("--profile применяется только к чтению и записи страниц");
        if (!request.pages.empty() && !request.Compares())
            throw UsageError("--pages применяется только к --compare и --write-changed");
        if (!request.verify && !request.Writes())
            throw UsageError("--no-verify применяется только к записи страниц");
        // Comparing needs the file to compare against, so --profile is required here although it
        // is optional for plain reads.
        if (request.Compares() && request.profile.empty())
            throw UsageError("Для сравнения нужен файл настроек: --profile ФАЙЛ");
        if (!request.smsTemplate.empty() && !request.TouchesSmsPage())
            throw UsageError("--sms-template применяется только к чтению и записи страницы SMS (" +
                             std::to_string(page_id::kSms) + ") или всех страниц");
        // The profile keeps no SMS texts: the page's own template holds what a write sends.
        const bool smsPageAlone = request.action == Action::WritePage && request.pageId == page_id::kSms;
        if (smsPageAlone && request.smsTemplate.empty())
            throw UsageError("Для записи текстов SMS нужен их шаблон: --sms-template ФАЙЛ");
        // Without a profile the pages hold no settings of the installer, so a write would put
        // empty and default values into the panel.
        if (request.Writes() && !smsPageAlone && request.profile.empty())
            throw UsageError("Для записи нужен файл настроек: --profile ФАЙЛ");
    }
};

// Built once on first use as a function-local static. --update-firmware and --help are not in the
// table, because ParseCommandLine handles both before it looks an option up.
const std::map<std::string, bool>& Options()
{
    // Option name → whether it takes a value.
    static const std::map<std::string, bool> options = {
        {"--list-ports", false}, {"--port", true},      {"--modem", false},       {"--phone", true},
        {"--master-key", true},  {"--status", false},   {"--pet-immunity", true}, {"--read-page", true},
        {"--write-page", true},  {"--read-all", false}, {"--write-all", false},   {"--profile", true},
        {"--verbose", false},  {"--save-history", true}, {"--sms-template", true}, {"--yes", false}, {"--update-wait-ms", true},
        {"--compare", false}, {"--write-changed", false}, {"--pages", true}, {"--no-verify", false},
    };
    return options;
}

} // namespace

// True for any action AllPages() reports, or for reading or writing page_id::kSms alone; false for
// every other single page.
bool Request::TouchesSmsPage() const
{
    return AllPages() || ((action == Action::ReadPage || action == Action::WritePage) && pageId == page_id::kSms);
}

// Returns nullopt at the first --help or -h without checking the arguments after it, so "--help
// --bogus" still gives help, while "--bogus --help" throws first.
std::optional<Request> ParseCommandLine(const std::vector<std::string>& arguments)
{
    Parser parser;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        if (option == "--help" || option == "-h")
            return std::nullopt;
        std::optional<std::string> value;
        // Only arguments starting with "--" are split at their first '=': "--port=/dev/ttyUSB0"
        // gives option "--port" and value "/dev/ttyUSB0", while "-x=1" stays whole.
        if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        // The embedded image without a value, a firmware file with one.
        if (option == "--update-firmware" && !value) {
            // The next argument becomes the file only if it does not start with '-', so in
            // "--update-firmware --yes" the --yes stays its own option. "--update-firmware=" gives
            // an empty name, which WithValue refuses.
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-"))
                value = arguments[++i];
            else {
                parser.Flag(option);
                continue;
            }
        }
        if (option == "--update-firmware") {
            parser.WithValue(option, *value);
            continue;
        }
        const auto known = Options().find(option);
        // The message quotes the argument as typed, including any "=value".
        if (known == Options().end())
            throw UsageError("Неизвестный параметр: " + arguments[i]);
        // Options that take no value refuse the "=value" form, e.g. "--yes=1".
        if (!known->second) {
            if (value)
                throw UsageError("Параметр " + option + " не принимает значения");
            parser.Flag(option);
            continue;
        }
        // The next argument is taken as the value whatever it looks like, so "--phone --modem"
        // makes "--modem" the phone number.
        if (!value) {
            if (i + 1 == arguments.size())
                throw UsageError("Параметру " + option + " нужно значение");
            value = arguments[++i];
        }
        parser.WithValue(option, *value);
    }
    // Called only after every argument has been read, so a missing action is reported after any
    // error in the options themselves.
    parser.Check();
    return parser.request;
}

// Decided by the extension of the file name in any letter case: "log.TXT" is text, "log.Xls" a
// workbook, and "log" or "log.csv" neither.
std::optional<HistoryFile> HistoryFileKind(const std::string& name)
{
    std::string extension = std::filesystem::path(name).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".txt")
        return HistoryFile::Text;
    if (extension == ".xls")
        return HistoryFile::Workbook;
    return std::nullopt;
}

// A raw string literal, so its line breaks and indentation are printed as written, and the
// returned pointer stays valid for the whole program.
const char* UsageText()
{
    return R"(Использование:
  nvx-cli --port ПОРТ [--modem --phone НОМЕР] [--master-key КЛЮЧ] ДЕЙСТВИЕ [--profile ФАЙЛ] [--verbose]
  nvx-cli --list-ports

Настройка датчика NVX и панели без окна программы, по тому же протоколу.

Подключение:
  --port ПОРТ            последовательный порт: /dev/ttyUSB0, ttyS0 и т. п.
  --modem                связь через GSM-модем на этом порту (по умолчанию — кабель)
  --phone НОМЕР          номер телефона устройства для GSM-модема
  --master-key КЛЮЧ      мастер-ключ панели, до четырёх цифр (по умолчанию заводской)

Действия (ровно одно):
  --list-ports           показать последовательные порты компьютера (порт не нужен)
  --status               датчик: показать версию и состояние защиты от животных
  --pet-immunity on|off  датчик: включить или выключить защиту от животных до 10 кг
  --read-page ID         панель: прочитать страницу настроек с номером ID
  --write-page ID        панель: записать страницу ID из файла настроек
  --read-all             панель: прочитать все страницы
  --write-all            панель: записать все страницы из файла настроек
  --compare              панель: прочитать страницы и показать, чем они отличаются
                         от файла настроек (--profile); код 6, если отличаются
  --write-changed        панель: сравнить с файлом настроек и записать только
                         отличающиеся страницы (каждую целиком)
  --save-history ФАЙЛ    панель: прочитать всю историю событий в файл .txt или .xls
  --update-firmware [ФАЙЛ.hex]
                         панель: перепрошить встроенной прошивкой (если панели она нужна)
                         или прошивкой из файла HEX; после перепрошивки программа
                         подключается снова и сообщает, какую версию назвала панель

Прочее:
  --profile ФАЙЛ         файл настроек (.ini), как в окне программы («Сохранить»/«Загрузить»):
                         при записи страницы берутся из него (обязательно),
                         при чтении прочитанное сохраняется в него
  --sms-template ФАЙЛ    шаблон SMS (.txt), как «Загрузить SMS»/«Сохранить SMS» в окне:
                         тексты SMS (страница 21) записываются из него, прочитанные
                         сохраняются в него; без шаблона чтение страницы 21 показывает
                         тексты встроенного шаблона, а чтение и запись всех страниц
                         тексты SMS пропускают
  --pages ID,ID,...      для --compare и --write-changed: только эти страницы
                         (по умолчанию все, что можно сравнить)
  --no-verify            после записи не читать записанные страницы для проверки
                         (по умолчанию записанное проверяется чтением)
  --yes                  не спрашивать подтверждения перед перепрошивкой
  --update-wait-ms МС    ожидание после перепрошивки до нового подключения (45300)
  --verbose              выводить журнал обмена с устройством
  --help                 эта справка

Результат выводится в стандартный вывод, ход работы и ошибки — в поток ошибок.

Коды завершения:
  0  успешно
  2  ошибка в командной строке, номере страницы или файле настроек
  3  не удалось открыть порт или подключиться к устройству
  4  подключено устройство не того типа
  5  ошибка чтения или записи, операция прервана или результат не сохранён,
     перепрошивка не удалась или панель после неё сообщает прежнюю версию,
     проверка записи чтением нашла отличие
  6  панель отличается от файла настроек (--compare)
)";
}

} // namespace nvx::cli
