// The companion's run: connects through the shell, carries out one request, prints results and
// progress. Main thread, which is the shell's interface thread: every wait keeps calling Tick.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/FormSubscription.h"
#include "cli/Progress.h"
#include "cli/RunOutcome.h"
#include "core/IniFile.h"
#include "firmware/FirmwareFile.h"
#include "shell/ProfileComparison.h"
#include "shell/Session.h"

namespace nvx::cli {

class Companion {
public:
    // `interrupted` is asked on every pass of a wait; true disconnects and ends the run.
    Companion(Request request, std::ostream& results, Progress& progress, std::function<bool()> interrupted);

    RunOutcome Run();

private:
    enum class JobEnd { Done, LinkLost, Interrupted };

    RunOutcome Prepare();
    RunOutcome LoadProfile();
    RunOutcome Connect();
    RunOutcome CheckDevice();
    RunOutcome ReportSensor();
    RunOutcome WritePetImmunity();
    RunOutcome RunPageJob();
    RunOutcome SaveHistory();
    RunOutcome SaveProfile();
    // The SMS texts page's template (CompanionSms.cpp): loaded before the job, saved after a read.
    RunOutcome PrepareSmsTemplate();
    RunOutcome SaveSmsTemplate();
    // Firmware update (CompanionFirmware.cpp).
    RunOutcome PrepareFirmwareFile();
    RunOutcome UpdateFirmware();
    bool ConfirmUpdate();
    RunOutcome ReconnectAndJudge(int versionBefore, int expectedVersion);

    // Comparing with the profile and reading back what was written (CompanionCompare.cpp).
    struct PagesCompared {
        Comparison comparison;
        std::vector<std::string> problems; // why the read did not run to its end
        std::map<int, double> seconds;     // how long each page's read took
    };
    // A read or write of the pages given, waited for with the page at work named after `caption`.
    struct PagesRun {
        JobEnd end = JobEnd::Done;
        std::vector<TformIncl*> visited; // the pages shown, in order
        std::vector<std::chrono::steady_clock::time_point> shownAt;
        std::chrono::steady_clock::time_point finished;
    };
    PagesRun RunPages(void (Session::*command)(const std::vector<int>&), const std::vector<int>& pages,
                      const std::string& caption);
    PagesCompared ReadAndCompare(const std::vector<int>& pages, const IniFile& expected, Compared what);
    RunOutcome CompareWithProfile();
    RunOutcome WriteChanged();
    RunOutcome VerifyWritten(const std::vector<int>& written);
    std::vector<int> PagesToCompare() const;
    // What went wrong in the job just waited for, besides `completion` (its notice when it ran to
    // its end, which sets `completed`).
    std::vector<std::string> JobProblems(JobEnd end, const std::string& verb, const std::string& completion,
                                         bool& completed) const;

    void StartWatching();
    JobEnd WaitForJob(const std::function<std::string()>& activity);
    std::vector<std::string> PageMessages() const;
    void ApplyChoiceToDialog();
    void OnLogLine(const std::string& line);
    void OnStatus(const std::string& text);

    Request request_;
    std::ostream& results_;
    Progress& progress_;
    std::function<bool()> interrupted_;
    std::optional<IniFile> profile_;
    std::vector<FirmwareRow> firmwareRows_;  // a checked firmware file
    std::string lastStatus_;
    bool established_ = false;
    std::vector<std::string> jobLog_;  // log lines since the connection or the current job started
    std::vector<std::string> notices_; // messages for the user since the current job started
    // After what its sinks and actions write to, which must outlive the link it stops.
    Session session_;
    std::vector<FormSubscription> subscriptions_; // last: they go before what they write to
};

} // namespace nvx::cli
