#include "cli/Companion.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "cli/PageReport.h"
#include "events/f_history.h"
#include "cli/PageVisits.h"
#include "device/PageDirectory.h"
#include "shell/PageTree.h"
#include "shell/WindowModels.h"

namespace nvx::cli {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr auto kConnectTimeout = std::chrono::seconds(60);

constexpr int kPanelType = 10;
constexpr int kSensorType = 3;

constexpr const char* kConnected = "СОЕДИНЕНИЕ УСТАНОВЛЕНО";
constexpr const char* kLinkError = " # !!! ";
constexpr const char* kReadAllDone = "Чтение всех параметров завершено!";
constexpr const char* kWriteAllDone = "Запись всех параметров завершена!";

std::string DeviceKind(int type)
{
    switch (type) {
    case kPanelType:
        return "панель";
    case kSensorType:
        return "датчик NVX";
    default:
        return "устройство типа " + std::to_string(type);
    }
}

bool IsRelayPage(int pageId)
{
    return pageId > page_id::kRelayList && pageId <= page_id::kRelayList + 5;
}

// The pages whose profile settings a write sends: those of write all, and every relay page when
// the relay list or a relay page is written (the reaction table holds all five).
std::vector<int> PagesWritten(const Request& request)
{
    std::vector<int> written = WriteAllOrder();
    if (request.action == Action::WritePage &&
        (request.pageId == page_id::kRelayList || IsRelayPage(request.pageId)))
        for (int relay = 1; relay <= 5; ++relay)
            written.push_back(page_id::kRelayList + relay);
    return written;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Sections of pages that write to the device and keep settings in a profile but are missing
// from it. Loading such a profile gives those pages their defaults, and a write would send
// them: for the general settings page the factory master key among them.
std::vector<std::string> MissingPageSections(const IniFile& profile, const std::vector<TformIncl*>& pages,
                                             const std::vector<int>& written)
{
    IniFile probe{std::filesystem::path()}; // never saved: it only shows which sections pages write
    std::vector<std::string> missing;
    for (TformIncl* page : pages) {
        if (std::find(written.begin(), written.end(), page->PageId()) == written.end())
            continue;
        const std::string& section = page->Form().name();
        page->SaveState(probe);
        if (probe.SectionExists(section) && !profile.SectionExists(section))
            missing.push_back("[" + section + "] «" + page->Caption() + "»");
    }
    return missing;
}

// Keys that pages written to the device keep in a profile but that the profile lacks (its
// section present), and values the pages could not send as they stand. Either would send
// something the user never had: a default in place of the missing key, a cut or replaced value.
std::vector<std::string> UnusableProfileKeys(const IniFile& profile, const std::vector<TformIncl*>& pages,
                                             const std::vector<int>& written)
{
    std::vector<std::string> unusable;
    for (TformIncl* page : pages) {
        if (std::find(written.begin(), written.end(), page->PageId()) == written.end())
            continue;
        const std::string& section = page->Form().name();
        if (!profile.SectionExists(section))
            continue;
        IniFile probe{std::filesystem::path()}; // never saved: it only shows which keys the page writes
        page->SaveState(probe);
        for (const std::string& name : page->Form().names())
            if (probe.ValueExists(section, name) && !profile.ValueExists(section, name))
                unusable.push_back("[" + section + "] " + name + " — нет в файле");
        for (const std::string& name : page->UnsendableValues())
            if (profile.ValueExists(section, name))
                unusable.push_back("[" + section + "] " + name + "=" + profile.ReadString(section, name, "") +
                                   " — недопустимое значение");
    }
    return unusable;
}

} // namespace

Companion::Companion(Request request, std::ostream& results, Progress& progress,
                     std::function<bool()> interrupted)
    : request_(std::move(request)), results_(results), progress_(progress),
      interrupted_(std::move(interrupted))
{
    session_.SetLogSink([this](const std::string& line) { OnLogLine(line); });
    session_.SetMessageSink([this](const std::string& text, const std::string& title) {
        notices_.push_back(title.empty() ? text : title + "\n" + text);
    });
    session_.Splash().setAction("Button1", [this] {
        established_ = true;
        session_.ConnectionEstablished();
    });
    subscriptions_.emplace_back(session_.Splash(), [this](const std::string& name) {
        if (name == "Panel2")
            OnStatus(session_.Splash().text("Panel2"));
    });
    session_.BuildTree();
    // The relay pages are reachable and read all reads the relay list, so that a profile keeps
    // what the panel's relays do.
    session_.ToggleRelayNodes();
}

RunOutcome Companion::Run()
{
    RunOutcome outcome = Prepare();
    if (!outcome.ok())
        return outcome;
    outcome = Connect();
    if (!outcome.ok())
        return outcome;
    outcome = CheckDevice();
    if (outcome.ok()) {
        switch (request_.action) {
        case Action::Status:
            outcome = ReportSensor();
            break;
        case Action::PetImmunity:
            outcome = WritePetImmunity();
            break;
        case Action::SaveHistory:
            outcome = SaveHistory();
            break;
        case Action::UpdateFirmware:
            outcome = UpdateFirmware();
            break;
        case Action::Compare:
            outcome = CompareWithProfile();
            break;
        case Action::WriteChanged:
            outcome = WriteChanged();
            break;
        default:
            outcome = RunPageJob();
            break;
        }
    }
    progress_.Activity({});
    session_.Disconnect();
    return outcome;
}

void Companion::OnLogLine(const std::string& line)
{
    if (request_.verbose)
        progress_.Line(line);
    jobLog_.push_back(line);
}

void Companion::OnStatus(const std::string& text)
{
    if (text.empty() || text == lastStatus_)
        return;
    lastStatus_ = text;
    progress_.Line(text);
}

// Everything that can be refused without the device, so that no port is opened in vain.
RunOutcome Companion::Prepare()
{
    if (request_.action == Action::ReadPage || request_.action == Action::WritePage) {
        const int id = request_.pageId;
        if (!session_.Page(id) || !session_.Reachable(id))
            return RunOutcome::Failure(ExitCode::Usage,
                                       "Страницы " + std::to_string(id) + " в этой программе нет");
    }
    if (request_.action == Action::UpdateFirmware && !request_.firmwareFile.empty()) {
        RunOutcome checked = PrepareFirmwareFile();
        if (!checked.ok())
            return checked;
    }
    if (!request_.profile.empty()) {
        RunOutcome loaded = LoadProfile();
        if (!loaded.ok())
            return loaded;
    }
    if (request_.TouchesSmsPage()) {
        RunOutcome prepared = PrepareSmsTemplate();
        if (!prepared.ok())
            return prepared;
    }
    ApplyChoiceToDialog();
    return RunOutcome::Success();
}

// The pages take the profile's settings: a write sends them, and a read that saves into the
// profile keeps the settings of the pages it did not read.
RunOutcome Companion::LoadProfile()
{
    const std::filesystem::path path = request_.profile;
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if ((request_.Writes() || request_.Compares()) && !exists)
        return RunOutcome::Failure(ExitCode::Usage, "Файл настроек не найден: " + request_.profile);
    profile_.emplace(path);
    if (IniFile::Result loaded = profile_->Load(); !loaded)
        return RunOutcome::Failure(ExitCode::Usage, "Не удалось прочитать файл настроек " + request_.profile +
                                                        ": " + loaded.error);
    if (request_.Writes()) {
        const auto missing = MissingPageSections(*profile_, session_.Pages(), PagesWritten(request_));
        if (!missing.empty())
            return RunOutcome::Failure(ExitCode::Usage,
                                       "В файле настроек " + request_.profile +
                                           " нет страниц: " + Joined(missing, ", ") +
                                           ".\nЗапись отправила бы в устройство их значения по умолчанию; "
                                           "сохраните файл заново: --read-all --profile");
    }
    if (exists)
        session_.LoadConnectionSettings(*profile_);
    if (request_.Writes()) {
        const auto unusable = UnusableProfileKeys(*profile_, session_.Pages(), PagesWritten(request_));
        if (!unusable.empty())
            return RunOutcome::Failure(ExitCode::Usage,
                                       "Файл настроек " + request_.profile +
                                           " не годится для записи, ничего не отправлено:\n" +
                                           Joined(unusable, "\n"));
    }
    return RunOutcome::Success();
}

// The connection dialog holds what the command line chose: a profile's connection keys are
// not used, and a saved profile records the connection that was really made.
void Companion::ApplyChoiceToDialog()
{
    const ConnectionChoice& choice = request_.connection;
    FormModel& dialog = session_.ConnectDialog();
    dialog.setText("ComPorts", choice.portText);
    dialog.setChecked("rb1", !choice.modem);
    dialog.setChecked("rb2", choice.modem);
    dialog.setText("Phones", choice.phone);
    dialog.setText("meMasterKey", choice.masterKey);
}

RunOutcome Companion::Connect()
{
    const std::string port = PortNameOf(request_.connection.portText);
    progress_.Activity("Подключение: " + port);
    session_.BeginConnect(request_.connection);
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    auto failed = [&](const std::string& reason) {
        session_.Disconnect(); // also applies what the link queued before it ended
        // A port that did not open comes with its reason and remedy, as the window shows them.
        if (!notices_.empty())
            return RunOutcome::Failure(ExitCode::Connection, Joined(notices_, "\n"));
        std::string message =
            lastStatus_.empty() || lastStatus_ == kConnected ? "Нет связи с устройством" : lastStatus_;
        if (!reason.empty())
            message += " (" + reason + ")";
        // The link's own error line says why, for instance why the port did not open.
        for (auto line = jobLog_.rbegin(); line != jobLog_.rend(); ++line)
            if (const auto at = line->find(kLinkError); at != std::string::npos) {
                message += "\n" + line->substr(at + std::string_view(kLinkError).size());
                break;
            }
        return RunOutcome::Failure(ExitCode::Connection, message);
    };
    for (;;) {
        session_.Tick();
        if (established_)
            break;
        if (interrupted_())
            return failed("подключение прервано");
        const TModem* link = session_.Link();
        if (!link || link->Finished())
            return failed({});
        if (std::chrono::steady_clock::now() > deadline)
            return failed("нет соединения за 60 с");
        progress_.Spin();
        std::this_thread::sleep_for(kPollInterval);
    }
    progress_.Activity({});
    return RunOutcome::Success();
}

RunOutcome Companion::CheckDevice()
{
    const int type = session_.Device().publishedType;
    const bool forSensor = request_.action == Action::Status || request_.action == Action::PetImmunity;
    if (forSensor && type != kSensorType)
        return RunOutcome::Failure(ExitCode::WrongDevice,
                                   "Подключено: " + DeviceKind(type) +
                                       ". --status и --pet-immunity работают только с датчиком NVX");
    if (request_.action == Action::UpdateFirmware && type != kPanelType)
        return RunOutcome::Failure(ExitCode::WrongDevice,
                                   "Подключено: " + DeviceKind(type) + ". Перепрошивка доступна только для панели");
    if (!forSensor && type != kPanelType)
        return RunOutcome::Failure(ExitCode::WrongDevice,
                                   "Подключено: " + DeviceKind(type) +
                                       ". Чтение и запись страниц работают только с панелью");
    return RunOutcome::Success();
}

// The connection has already read the sensor's state onto its page.
RunOutcome Companion::ReportSensor()
{
    if (session_.SensorPage().State() == SensorState::Unknown)
        return RunOutcome::Failure(ExitCode::OperationFailed, "Не удалось прочитать состояние датчика");
    results_ << SensorStateLine(session_.Device().versionString, session_.SensorPage().PetImmune()) << '\n';
    return RunOutcome::Success();
}

// Always writes, also when the sensor already holds the asked state: the installer's request
// is then confirmed by the sensor, not assumed from an earlier read.
RunOutcome Companion::WritePetImmunity()
{
    TFormNVX& page = session_.SensorPage();
    const bool wanted = request_.petImmune;
    session_.SelectPage(page_id::kMotionSensor);
    const int readsBefore = page.StateReads();
    StartWatching();
    page.Request(wanted, [this] { session_.WritePageCommand(); });
    const JobEnd end = WaitForJob([] { return std::string("Запись в датчик"); });
    // Only the write's own read-back says what the sensor holds now.
    const bool readBack = page.StateReads() != readsBefore && page.State() != SensorState::Unknown;

    if (readBack)
        results_ << SensorStateLine(session_.Device().versionString, page.PetImmune()) << '\n';
    if (end == JobEnd::Interrupted)
        return RunOutcome::Failure(ExitCode::OperationFailed, "Запись прервана");
    if (end == JobEnd::LinkLost)
        return RunOutcome::Failure(ExitCode::OperationFailed, "Связь с датчиком потеряна во время записи");
    if (!notices_.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(notices_, "\n"));
    if (!readBack || page.PetImmune() != wanted)
        return RunOutcome::Failure(ExitCode::OperationFailed,
                                   "Не удалось записать настройку в датчик: датчик не подтвердил состояние");
    return RunOutcome::Success();
}

RunOutcome Companion::RunPageJob()
{
    const bool reading = request_.Reads();
    const bool all = request_.AllPages();
    std::optional<PageVisits> visits;
    if (all)
        visits.emplace(session_.Pages());
    else if (TformIncl* page = session_.Page(request_.pageId); page && IsRelayPage(request_.pageId))
        session_.ShowPage(*page);  // the window's check that the relay is enrolled needs a list read first
    else
        session_.SelectPage(request_.pageId);
    StartWatching();
    switch (request_.action) {
    case Action::ReadPage:
        session_.ReadPageCommand();
        break;
    case Action::WritePage:
        session_.WritePageCommand();
        break;
    case Action::ReadAll:
        session_.ReadAllCommand();
        break;
    default:
        session_.WriteAllCommand();
        break;
    }
    const std::string verb = reading ? "Чтение" : "Запись";
    const JobEnd end = WaitForJob([&] {
        if (!visits)
            return verb + " страницы " + std::to_string(request_.pageId);
        if (visits->Visited().empty())
            return verb + " всех страниц";
        const TformIncl& page = *visits->Visited().back();
        return verb + " всех страниц: страница " + std::to_string(visits->Visited().size()) + " — " +
               page.Caption();
    });
    progress_.Activity({});

    const std::vector<TformIncl*> shown =
        visits ? visits->Visited() : std::vector<TformIncl*>{session_.Page(request_.pageId)};
    for (const TformIncl* page : shown)
        PrintPage(results_, *page);

    std::vector<std::string> problems;
    if (end == JobEnd::Interrupted)
        problems.push_back(verb + " прервано");
    if (end == JobEnd::LinkLost)
        problems.push_back("Связь с панелью потеряна");
    // Pages read or written along with the requested one mark their controls too.
    for (const TformIncl* page : session_.Pages())
        if (const auto failed = FailedControls(*page); !failed.empty())
            problems.push_back("Страница «" + page->Caption() + "»: ошибка обмена: " + Joined(failed, ", "));
    for (const std::string& message : PageMessages())
        problems.push_back(message);
    const std::string completion = reading ? kReadAllDone : kWriteAllDone;
    bool completed = false;
    for (const std::string& notice : notices_) {
        if (all && notice == completion)
            completed = true;
        else
            problems.push_back(notice);
    }
    if (all && end == JobEnd::Done && !completed)
        problems.push_back(verb + " всех страниц остановлено до конца");
    if (completed)
        progress_.Line(completion);
    // A failed read is not saved: the profile keeps every value it had rather than take some
    // that were never read.
    if (!problems.empty() && reading && profile_)
        problems.push_back("Файл настроек " + request_.profile + " не изменён: прочитано не всё");
    if (!problems.empty() && reading && !request_.smsTemplate.empty())
        problems.push_back("Шаблон SMS " + request_.smsTemplate + " не изменён: прочитано не всё");
    if (!problems.empty())
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(problems, "\n"));
    if (reading && !request_.smsTemplate.empty())
        if (RunOutcome saved = SaveSmsTemplate(); !saved.ok())
            return saved;
    if (reading && profile_)
        return SaveProfile();
    if (!reading && request_.verify)
        return VerifyWritten(all ? WriteAllOrder() : PagesAPageWriteSends(request_.pageId));
    return RunOutcome::Success();
}

// The whole history, read record by record as the page's text-file job does; a workbook is then
// exported from the records read. A record that cannot be read or checked is marked in the file and
// named in the outcome; a log that could not be gone through gives no workbook.
RunOutcome Companion::SaveHistory()
{
    auto* history = dynamic_cast<TformHistory*>(session_.Page(page_id::kHistory));
    if (!history || !session_.Link())
        return RunOutcome::Failure(ExitCode::OperationFailed, "Страница истории недоступна");
    const bool workbook = HistoryFileKind(request_.historyFile) == HistoryFile::Workbook;
    const std::filesystem::path target = request_.historyFile;
    const std::filesystem::path text =
        workbook ? std::filesystem::temp_directory_path() / ("nvx-history-" + std::to_string(::getpid()) + ".txt")
                 : target;
    history->SetTextFile(text);
    session_.SelectPage(page_id::kHistory);
    StartWatching();
    session_.Link()->SetJob(TformHistory::kJobTextFile);
    const JobEnd end = WaitForJob([] { return std::string("Чтение истории"); });
    progress_.Activity({});

    std::vector<std::string> problems;
    if (end == JobEnd::Interrupted)
        problems.push_back("Чтение истории прервано");
    if (end == JobEnd::LinkLost)
        problems.push_back("Связь с панелью потеряна");
    for (const std::string& message : PageMessages())
        problems.push_back(message);
    for (const std::string& line : jobLog_)
        if (line.find("Не удалось создать файл") != std::string::npos ||
            line.find("Ошибка записи в файл") != std::string::npos)
            problems.push_back(line);
    const bool complete = end == JobEnd::Done && history->TextFileComplete();
    bool saved = !workbook && complete;
    if (workbook && complete) {
        std::string error;
        saved = history->ExportRecordsRead(target, error);
        if (!saved)
            problems.push_back("Не удалось записать " + target.string() + ": " + error);
    }
    if (workbook) {
        std::error_code ignored;
        std::filesystem::remove(text, ignored);
    }
    if (!problems.empty()) {
        if (saved)
            problems.push_back("История сохранена в " + target.string() +
                               ", непрочитанные записи отмечены в ней «Ошибка»");
        return RunOutcome::Failure(ExitCode::OperationFailed, Joined(problems, "\n"));
    }
    results_ << "История сохранена: " << target.string() << "\n";
    return RunOutcome::Success();
}

RunOutcome Companion::SaveProfile()
{
    session_.SaveConnectionSettings(*profile_);
    if (IniFile::Result saved = profile_->Save(); !saved)
        return RunOutcome::Failure(ExitCode::OperationFailed, "Не удалось сохранить файл настроек " +
                                                                  request_.profile + ": " + saved.error);
    progress_.Line("Настройки сохранены в " + request_.profile);
    return RunOutcome::Success();
}

void Companion::StartWatching()
{
    jobLog_.clear();
    notices_.clear();
}

// A job is over when the link has set its code back to 0 and what it queued is applied.
Companion::JobEnd Companion::WaitForJob(const std::function<std::string()>& activity)
{
    for (;;) {
        session_.Tick();
        if (interrupted_()) {
            session_.Disconnect();
            return JobEnd::Interrupted;
        }
        const TModem* link = session_.Link();
        if (!link || link->Finished()) {
            session_.Disconnect();
            return JobEnd::LinkLost;
        }
        if (link->Job() == 0) {
            session_.Tick();
            return JobEnd::Done;
        }
        progress_.Activity(activity());
        progress_.Spin();
        std::this_thread::sleep_for(kPollInterval);
    }
}

// A page operation that meets an answer it cannot use ends with its own message in the log,
// "Ошибка при чтении ..." or "Ошибка при записи ..."; link events (" # ...") are not such. A read
// run once more on a noisy line is judged by its second pass.
std::vector<std::string> Companion::PageMessages() const
{
    std::vector<std::string> messages;
    for (const std::string& line : jobLog_) {
        if (line.find(TDevVeltra::kReadingAgain) != std::string::npos)
            messages.clear();
        for (const char* opening : {"Ошибка при чтении", "Ошибка при записи"})
            if (const auto at = line.find(opening);
                at != std::string::npos && line.rfind(" # ", at) == std::string::npos) {
                messages.push_back(line.substr(at));
                break;
            }
    }
    return messages;
}

} // namespace nvx::cli
