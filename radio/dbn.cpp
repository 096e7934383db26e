/*
 * Drives the signal map page. The constructor builds the grid, switch, checkbox and timer, and
 * registers TestStep as link job 39. On the interface thread, control changes decide whether
 * Timer1 runs, and each tick queues the job while the link is idle and this page is current. On
 * the link thread, TestStep asks for one or both halves according to steps_ and paints them
 * through PollHalf. It then paints the battery column from "+dr". attenuationColours_ carries each
 * sensor's attenuation fill from PollHalf to PaintBatteries. Every cell change goes through the
 * update queue.
 */
#include "radio/dbn.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "device/DevVeltra.h"
#include "device/PageDirectory.h"
#include "link/xModem.h"
#include "radio/SignalMapWire.h"

namespace nvx {

namespace {

constexpr const char* kGrid = "RzStringGrid1";
constexpr const char* kTimer = "Timer1";
constexpr const char* kSwitch = "Button1";
constexpr const char* kAutomatic = "CheckBox1";
constexpr int kSensorsPerHalf = 16;
// Fewer words than this in a status or signal answer end the step.
constexpr std::size_t kFewestWords = 10;
constexpr int kBatteryColumns[] = {4, 10};
constexpr int kAttenuationColumns[] = {5, 11};

// Grid positions are three zero-padded digits, so column 4, row 12 gives "004012" after "*v" or
// "*c".
std::string Field(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

bool StartsWithDigit(const std::string& text)
{
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

} // namespace

TForm3::TForm3(TDevVeltra& device)
    : TformIncl("Form3", page_id::kSignalTable, "Карта состояния датчиков"), device_(device)
{
    Control& grid = form_.add(kGrid, ControlKind::StringGrid);
    grid.cells.assign(kRows, std::vector<std::string>(kColumns));
    grid.fixedRows = 1;
    grid.visibleRows = kRows;
    const char* headings[] = {"№", "Основной", "Тампер", "Шлейф", "Заряд", "Ослабление,dBm"};
    // Headings repeat every six columns, so columns 6..11 label the second half the same way as
    // 0..5.
    for (int column = 0; column < kColumns; ++column)
        grid.cells[0][column] = headings[column % 6];

    form_.add(kAutomatic, ControlKind::CheckBox, "Обновлять автоматически").checked = true;
    // Usable once a connection is made.
    form_.add(kSwitch, ControlKind::Button, kSwitchOff).enabled = false;
    Control& timer = form_.add(kTimer, ControlKind::Timer);
    timer.enabled = false;
    timer.value = kIntervalMs;
    form_.add(
        "Label1", ControlKind::Label,
        "При ослаблении  больше 85 дБ рекомендуется переместить датчик или панель в другое место с лучшими "
        "характеристиками радиоприёма.");
    form_.setAction(kSwitch, [this] { ToggleUpdating(); });
    // The lambda captures this, which is why the destructor must unsubscribe before the page goes
    // away.
    subscription_ = form_.subscribe([this](const std::string& name) { OnControlChanged(name); });

    device.RegisterJob(kJobTestStep, [this] { TestStep(device_); });
}

TForm3::~TForm3()
{
    form_.unsubscribe(subscription_);
}

bool TForm3::Updating() const
{
    // The switch's caption is the only record of the updating state.
    return form_.text(kSwitch) == kSwitchOn;
}

void TForm3::ToggleUpdating()
{
    // The text is set first, so Updating() on the next line already reads the new state.
    form_.setText(kSwitch, Updating() ? kSwitchOff : kSwitchOn);
    form_.setEnabled(kTimer, Updating());
}

void TForm3::OnControlChanged(const std::string& name)
{
    // Changes to the form itself (its visibility), the checkbox or the switch can change whether
    // the timer should run.
    if (name == form_.name() || name == kAutomatic || name == kSwitch)
        FollowTimerRules();
}

void TForm3::FollowTimerRules()
{
    // The map polls only while it is seen and asked to; a disconnect turns updating off.
    const bool run = form_.visible(form_.name()) && Updating() && form_.checked(kAutomatic);
    if (form_.enabled(kTimer) != run)
        form_.setEnabled(kTimer, run);
}

void TForm3::TimerTick()
{
    TModem* link = device_.Link();
    IDevicePage* current = device_.currentPage;
    // A tick does nothing while there is no link or another page is current.
    if (!link || current != this)
        return;
    // A job already waiting or running is not overwritten; the next tick polls.
    if (link->Job() != 0)
        return;
    link->SetJob(kJobTestStep);
    device_.PostponeKeepAlive();
}

void TForm3::PostCell(TDevVeltra& device, int column, int row, const std::string* text,
                      const std::string* colour)
{
    const ControlRef grid{&form_, kGrid};
    if (text)
        device.Queue().PostText(grid, "*v" + Field(column) + Field(row) + *text);
    if (colour)
        device.Queue().PostText(grid, "*c" + Field(column) + Field(row) + *colour);
}

void TForm3::TestStep(TDevVeltra& device)
{
    if (device.abortState)
        return;
    TModem* link = device.Link();
    if (!link)
        return;
    const int step = steps_;
    // Step 0 polls both halves; after that, even steps poll the first half and odd steps the
    // second. So steps 0, 1, 2 poll both, then "+sz2"/"+sz4", then "+sz1"/"+sz3".
    const bool first = step == 0 || step % 2 == 0;
    const bool second = step == 0 || step % 2 == 1;
    auto ask = [&](const char* command) {
        // Pending input is drained so stale bytes are not taken as the answer. A failed read or
        // "ERR" gives an empty value, which then fails the word-count or digit tests.
        link->DrainInput();
        std::string value;
        if (!device.ReadValue(command, value) || value == "ERR")
            value.clear();
        return value;
    };
    // An early exit still advances steps_, so the next tick tries the other half.
    auto leave = [&](int condition) {
        device.Log("Выход по условию " + std::to_string(condition));
        device.Queue().PostText({&form_, kGrid}, "*r");
        ++steps_;
    };
    try {
        if (first) {
            const std::string status = ask("+sz1");
            const std::string signal = ask("+sz3");
            if (SplitWords(status).size() < kFewestWords || SplitWords(signal).size() < kFewestWords)
                return leave(1);
            PollHalf(device, 0, status, signal);
        }
        if (second) {
            const std::string status = ask("+sz2");
            // The second half is checked for a leading digit before "+sz4" is asked at all.
            if (!StartsWithDigit(status))
                return leave(2);
            const std::string signal = ask("+sz4");
            if (SplitWords(status).size() < kFewestWords || SplitWords(signal).size() < kFewestWords)
                return leave(3);
            if (!StartsWithDigit(signal))
                return leave(4);
            PollHalf(device, 1, status, signal);
        }
        device.Queue().PostText({&form_, kGrid}, "*r");
        device.Queue().PostText({&form_, kGrid}, "*k");
        // The count advances before the batteries are read. An exception thrown before this line
        // leaves steps_ unchanged, so the next tick repeats the same halves.
        ++steps_;
        // Batteries of both halves are painted even after a one-half step; the other half uses the
        // fills stored by earlier steps.
        PaintBatteries(device);
        device.Queue().PostText({&form_, kGrid}, "*r");
    } catch (const std::exception& e) {
        device.Log(std::string("Ошибка в работе карты состояния датчиков: ") + e.what());
    }
}

void TForm3::PollHalf(TDevVeltra& device, int half, const std::string& statusAnswer,
                      const std::string& attenuationAnswer)
{
    const std::vector<std::string> status = SplitWords(statusAnswer);
    const std::vector<std::string> signal = SplitWords(attenuationAnswer);
    const int firstColumn = half == 0 ? 1 : 7;
    for (int row = 1; row <= kSensorsPerHalf; ++row) {
        // Row r takes word r-1 of each answer; the second half's rows stand for sensors 17..32.
        const std::size_t word = static_cast<std::size_t>(row - 1);
        std::string decodeError;
        const int sensor = row + half * kSensorsPerHalf;
        const std::vector<CellPaint> cells =
            PaintSensorRow(sensor, row, firstColumn, word < status.size() ? &status[word] : nullptr,
                           word < signal.size() ? &signal[word] : nullptr, decodeError);
        if (!decodeError.empty())
            device.Log(decodeError);
        for (const CellPaint& cell : cells) {
            PostCell(device, cell.column, cell.row, cell.text ? &*cell.text : nullptr,
                     cell.colour ? &*cell.colour : nullptr);
            // Only a cell that carries a fill updates the stored colour; otherwise the previous
            // fill stays for the battery cell.
            if (cell.column == kAttenuationColumns[half] && cell.colour)
                attenuationColours_[static_cast<std::size_t>(sensor)] = *cell.colour;
        }
    }
}

void TForm3::PaintBatteries(TDevVeltra& device)
{
    const std::string white = kMapWhite;
    // Older firmware does not report batteries, so every battery cell is set to white.
    if (device.publishedVersion < kFirstBatteryVersion) {
        for (int row = 1; row <= kSensorsPerHalf; ++row)
            for (int column : kBatteryColumns)
                PostCell(device, column, row, nullptr, &white);
        return;
    }
    std::string flags;
    if (!device.ReadValue("+dr", flags) || flags == "ERR")
        return; // the battery cells keep what they showed
    for (int half = 0; half < 2; ++half)
        for (int row = 1; row <= kSensorsPerHalf; ++row) {
            const int sensor = row + half * kSensorsPerHalf;
            // Sensor 20 reads flags[19]. A shorter answer counts as no data for that sensor.
            const std::size_t at = static_cast<std::size_t>(sensor - 1);
            const std::optional<char> flag =
                at < flags.size() ? std::optional<char>(flags[at]) : std::nullopt;
            const std::string colour =
                BatteryColour(flag, attenuationColours_[static_cast<std::size_t>(sensor)]);
            PostCell(device, kBatteryColumns[half], row, nullptr, &colour);
        }
}

} // namespace nvx
