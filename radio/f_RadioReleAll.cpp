/*
 * The relay list page builds five indicator and add/delete button pairs, a reset button and two
 * notes, and registers four link-thread jobs with the device. A click on the interface thread
 * decodes the button's tag, stores the chosen relay in selectedRelay_ and asks the link to run the
 * enrol or delete job. The job then locks the command channel, talks to the panel and posts the
 * new indicator colour, caption and tag through the device's output queue. The tag carries both
 * values: ten times the relay number, plus 1 when enrolled.
 */
#include "radio/f_RadioReleAll.h"

#include <chrono>
#include <exception>

#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"
#include "radio/RadioExchange.h"
#include "radio/RadioSlotJobs.h"
#include "radio/RelayLearnAnswer.h"
#include "radio/RelayTableExchange.h"
#include "radio/RelayWire.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_RadioRele.h"

namespace nvx {

namespace {

constexpr const char* kFormName = "FormRadioReleAll";
constexpr const char* kSearching = "Поиск радиореле";
constexpr const char* kDeleteQuestion = "Вы действительно хотите удалить радиореле?";
constexpr const char* kOldInfoError = "Не удалось удалить старую информацио о реле";
constexpr const char* kLearnModeError = "Не удалось перейти в режим добавления радиореле";
constexpr const char* kWorkingModeError = "Не удалось вернуть панель в рабочий режим";
constexpr const char* kFound = "Радиореле успешно добавлено";
constexpr const char* kAlreadyPresent = "Радиореле уже присутствует в системе";
constexpr const char* kNotFound = "Радиореле не найдено";
constexpr const char* kNote =
    "При сохранении настроек радиореле текущее состояние реле не изменяется. Изменение текущего состояния "
    "производится со страницы требуемого радиореле.";
constexpr const char* k24HourNote =
    "При восстановлении 24-часового раздела реле отрабатывает сценарий \"постановка под охрану\".";

// Relays are numbered 1..5 on the page but the panel counts from 0, so relay 3 gives "+dl2";
// enrolment sends the same command first to clear the slot.
std::string DeleteCommand(int relay)
{
    return "+dl" + std::to_string(relay - 1);
}

} // namespace

TFormRadioReleAll::TFormRadioReleAll(TDevVeltra& device, TformMessageDlg& dialog)
    : TformIncl(kFormName, page_id::kRelayList, "Настройка радиореле"), device_(device), dialog_(dialog)
{
    // Relay u starts free with tag 10*u (relay 4 gives 40); ShowEnrolled later posts 41 once it is
    // enrolled.
    for (int relay = 1; relay <= kRelays; ++relay) {
        form_.add(IndicatorName(relay), ControlKind::Shape).color = kFreeColour;
        Control& button = form_.add(ButtonName(relay), ControlKind::StyledButton, "Добавить");
        button.tag = 10 * relay;
        form_.setAction(ButtonName(relay), [this, relay] { ClickAddDelete(relay); });
    }
    form_.add("Button1", ControlKind::Button, "Сбросить настройки всех радиореле");
    form_.setAction("Button1", [this] { ResetAllClicked(); });
    form_.add("Label1", ControlKind::Label, kNote);
    form_.add("RichEdit1", ControlKind::RichText, k24HourNote);

    // Each job runs on the link thread when the link is given its number through SetJob; the
    // numbers are the header's kJob constants.
    device.RegisterJob(kJobEnrol, [this] { EnrolRelay(); });
    device.RegisterJob(kJobDelete, [this] { DeleteRelay(); });
    device.RegisterJob(kJobResendState, [this] { ResendState(); });
    device.RegisterJob(kJobReset, [this] { ResetAll(); });
}

TFormRadioReleAll::~TFormRadioReleAll() = default;

std::string TFormRadioReleAll::IndicatorName(int relay)
{
    return "Shape" + std::to_string(relay);
}
std::string TFormRadioReleAll::ButtonName(int relay)
{
    return "AddDelBut" + std::to_string(relay);
}

bool TFormRadioReleAll::Enrolled(int relay) const
{
    // A number outside 1..5 answers false without touching the form; the indicator colour is the
    // only record consulted.
    return relay >= 1 && relay <= kRelays && form_.get(IndicatorName(relay)).color == kEnrolledColour;
}

TformRadioRele* TFormRadioReleAll::RelayPage(int relay) const
{
    // Relay page u has the page id kRelayList + u; the cast gives null when no page of that type
    // is registered under that id.
    return dynamic_cast<TformRadioRele*>(device_.Pages().Find(page_id::kRelayList + relay));
}

void TFormRadioReleAll::SetConfirmation(std::function<bool(const std::string&)> confirm)
{
    confirm_ = std::move(confirm);
}

void TFormRadioReleAll::RememberStateCommand(const std::string& command)
{
    // The mutex guards the string between this writer and ResendState, which copies it under the
    // same lock.
    std::lock_guard lock(stateCommandMutex_);
    lastStateCommand_ = command;
}

void TFormRadioReleAll::ClickAddDelete(int relay)
{
    // Without a link the click does nothing, and no job is queued.
    TModem* link = device_.Link();
    if (!link)
        return;
    const int tag = form_.get(ButtonName(relay)).tag;
    // The tag's last digit picks the action and the rest the relay: 40 enrols relay 4, 41 asks to
    // delete it. Deleting needs the confirmation to answer Yes; an unset confirmation counts as
    // No.
    if (tag % 10 == 0) {
        selectedRelay_ = tag / 10;
        // The search dialog opens here; the enrol job later posts its message and button caption
        // into it.
        dialog_.ShowSearch(kSearching, false);
        link->SetJob(kJobEnrol);
    } else if (tag % 10 == 1 && confirm_ && confirm_(kDeleteQuestion)) {
        selectedRelay_ = tag / 10;
        link->SetJob(kJobDelete);
    }
}

void TFormRadioReleAll::ResetAllClicked()
{
    if (TModem* link = device_.Link())
        link->SetJob(kJobReset);
}

void TFormRadioReleAll::ShowEnrolled(int relay, bool enrolled)
{
    TOutArray& queue = device_.Queue();
    const ControlRef button{&form_, ButtonName(relay)};
    // Everything goes through the queue, so the link thread can call this; "caption" and "tag"
    // prefix which property the text sets.
    queue.PostText({&form_, IndicatorName(relay)}, enrolled ? kEnrolledColour : kFreeColour);
    queue.PostText(button, enrolled ? "captionУдалить" : "captionДобавить");
    queue.PostText(button, "tag" + std::to_string(10 * relay + (enrolled ? 1 : 0)));
}

void TFormRadioReleAll::ReadFromDevice(TDevVeltra& device)
{
    // States are fetched, the table marked so the next fetch reloads it, the table fetched, and
    // states fetched again before each built relay page is filled from the table.
    FetchRelayStates(device, *this);
    device.relayTable.MarkForFetch();
    FetchRelayTable(device);
    FetchRelayStates(device, *this);
    for (int relay = 1; relay <= kRelays; ++relay)
        if (TformRadioRele* page = RelayPage(relay))
            ShowRelayTable(device, *page);
}

void TFormRadioReleAll::WriteToDevice(TDevVeltra& device)
{
    WriteRelayTable(device, *this);
}

// Enrolment runs in order: clear the slot with "+dl", enter learn mode "+l=5", send the search,
// collect answers until a verdict, an abort, a failed collect or the time limit, then return the
// panel to work with "+l=0".
void TFormRadioReleAll::EnrolRelay()
{
    TDevVeltra& device = device_;
    const int relay = selectedRelay_;
    TModem* link = device.Link();
    // This return comes before LockCommands; every later path, exceptions included, reaches
    // UnlockCommands at the end.
    if (!link || relay < 1 || relay > kRelays)
        return;
    FormModel& dialog = dialog_.Form();
    TOutArray& queue = device.Queue();
    auto show = [&](const std::string& message) {
        device.Log(message);
        queue.PostText({&dialog, "lbMessage"}, message);
    };
    device.LockCommands();
    device.abortState = false;
    RelayLearnOutcome outcome = RelayLearnOutcome::Failed;
    try {
        if (!SendAccepted(device, DeleteCommand(relay))) {
            show(kOldInfoError);
        } else {
            if (EnterLearnMode(device, "+l=5", dialog, kLearnModeError)) {
                RelayLearnSearch search(relay);
                link->SendNoWait(search.Command());
                const auto start = std::chrono::steady_clock::now();
                std::string slice;
                // The limit is read on every pass, so SetSearchLimit takes effect during a search;
                // the default 120000 ms gives two minutes.
                while (!device.abortState && search.Outcome() == RelayLearnOutcome::Searching) {
                    if (!CollectSlice(device, slice))
                        break;
                    for (const std::string& line : search.Take(slice))
                        device.Log(line);
                    slice.clear();
                    if (std::chrono::steady_clock::now() - start >=
                        std::chrono::milliseconds(searchLimitMs_.load())) {
                        show(kNotFound);
                        break;
                    }
                }
                // A search cut short leaves the outcome Searching; only Found counts as enrolled
                // below.
                outcome = search.Outcome();
                if (outcome == RelayLearnOutcome::Found)
                    show(kFound);
                else if (outcome == RelayLearnOutcome::AlreadyPresent)
                    show(kAlreadyPresent);
                if (!search.Rest().empty())
                    device.Log(search.Rest());
            }
            // "+l=0" is sent whenever the old slot was cleared, whether or not learn mode was
            // entered.
            if (!SendAccepted(device, "+l=0"))
                device.Log(kWorkingModeError);
        }
    } catch (const std::exception&) {
        // An exception before the outcome was taken leaves it Failed, so the relay is shown free.
        show(kLearnModeError);
    }
    const bool enrolled = outcome == RelayLearnOutcome::Found;
    queue.PostText({&dialog, "btnOKCancel"}, enrolled ? "captionOk" : "captionОтмена");
    ShowEnrolled(relay, enrolled);
    // The table is marked so the next read fetches it again.
    device.relayTable.MarkForFetch();
    // What the panel now holds decides the indicators, whatever the search said (a relay it already
    // knew, a search cut short after the panel took the relay).
    if (!device.LinkStopping()) {
        // The abort flag is cleared so the state fetch still runs after a search the user stopped.
        device.abortState = false;
        try {
            FetchRelayStates(device, *this);
        } catch (const std::exception&) {
            device.Log("Ошибка чтения состояния радиореле " + std::to_string(relay));
        }
    }
    device.UnlockCommands();
}

void TFormRadioReleAll::DeleteRelay()
{
    const int relay = selectedRelay_;
    if (relay < 1 || relay > kRelays)
        return;
    device_.LockCommands();
    bool deleted = false;
    try {
        // Only an accepted "+dl" counts; a refusal or an exception leaves the relay shown
        // enrolled.
        deleted = SendAccepted(device_, DeleteCommand(relay));
    } catch (const std::exception&) {
        deleted = false;
    }
    ShowEnrolled(relay, !deleted);
    device_.Log(std::string("Радиореле ") + (deleted ? "успешно удалено" : "не было удалено"));
    device_.relayTable.MarkForFetch();
    device_.UnlockCommands();
}

void TFormRadioReleAll::ResendState()
{
    std::string command;
    {
        std::lock_guard lock(stateCommandMutex_);
        // The command is copied under the lock and sent outside it, so the mutex is not held
        // during the exchange; empty means no state write has been remembered yet, and nothing is
        // sent.
        command = lastStateCommand_;
    }
    if (command.empty())
        return;
    device_.LockCommands();
    try {
        if (!SendAccepted(device_, command))
            device_.Log("Ошибка записи состояния радиореле");
    } catch (const std::exception&) {
        device_.Log("Ошибка записи состояния радиореле");
    }
    device_.UnlockCommands();
}

void TFormRadioReleAll::ResetAll()
{
    device_.LockCommands();
    try {
        device_.abortState = false;
        // "+de" clears all relay settings; only an accepted reply marks the table and reloads the
        // relay partitions.
        if (SendAccepted(device_, "+de")) {
            device_.relayTable.MarkForFetch();
            FetchRelayPartitions(device_, *this);
            device_.Log("Настройки успешно очищены");
        } else {
            device_.Log("Ошибка очистки настроек");
        }
    } catch (const std::exception&) {
        device_.Log("Ошибка очистки настроек");
    }
    device_.UnlockCommands();
}

} // namespace nvx
