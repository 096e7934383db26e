// The companion and the SMS texts page: the profile keeps no SMS texts, so the page takes them
// from its own template file. Main thread.
#include <filesystem>

#include "cli/Companion.h"
#include "device/PageDirectory.h"
#include "pages/SmsTemplate.h"
#include "pages/f_SMS.h"

namespace nvx::cli {

RunOutcome Companion::PrepareSmsTemplate()
{
    auto* page = dynamic_cast<TformSMS*>(session_.Page(page_id::kSms));
    if (!page)
        return RunOutcome::Failure(ExitCode::Usage, "Страницы SMS в этой программе нет");
    std::string message;
    if (request_.smsTemplate.empty()) {
        // Alone, the page shows the shipped texts; among all pages nothing is read or sent for it,
        // so a write never puts texts into the panel that the installer did not give.
        if (request_.AllPages()) {
            page->LoadTemplateText({}, message);
            progress_.Line("Тексты SMS пропущены: не указан шаблон (--sms-template ФАЙЛ)");
        } else {
            page->LoadTemplateText(DefaultSmsTemplateText(), message);
        }
        return RunOutcome::Success();
    }
    std::error_code error;
    if (!std::filesystem::exists(request_.smsTemplate, error)) {
        if (request_.Writes())
            return RunOutcome::Failure(ExitCode::Usage, "Шаблон SMS не найден: " + request_.smsTemplate);
        // A read starts from the shipped template and saves into the new file.
        page->LoadTemplateText(DefaultSmsTemplateText(), message);
        return RunOutcome::Success();
    }
    if (!page->LoadTemplateFile(request_.smsTemplate, message))
        return RunOutcome::Failure(ExitCode::Usage, message);
    return RunOutcome::Success();
}

RunOutcome Companion::SaveSmsTemplate()
{
    auto* page = dynamic_cast<TformSMS*>(session_.Page(page_id::kSms));
    std::string message;
    if (!page || !page->SaveTemplateFile(request_.smsTemplate, message))
        return RunOutcome::Failure(ExitCode::OperationFailed, message);
    progress_.Line("Тексты SMS сохранены в " + request_.smsTemplate);
    return RunOutcome::Success();
}

}  // namespace nvx::cli
