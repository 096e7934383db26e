/*
 * Runs the search dialog shown while a radio device is being enrolled. ShowSearch sets the text
 * and, from the advanceAdd switch and the caller's wish, decides whether the choice panel appears.
 * One button of that panel starts enrolment at once; the other opens the period panel, whose OK
 * then starts it. Enrolment starts when the link is handed the sensor page's enrol job. Closing
 * while the button still reads Cancel sets the device's abort flag.
 */
#include "radio/f_MessageDlg.h"

#include <algorithm>

#include "core/NumberText.h"
#include "device/DevVeltra.h"
#include "link/xModem.h"
#include "radio/f_Radio.h"

namespace nvx {

namespace {

constexpr const char* kFormName = "formMessage";
constexpr const char* kCancel = "Отмена";

}  // namespace

TformMessageDlg::TformMessageDlg(TDevVeltra& device) : form_(kFormName), device_(device)
{
    // The form's own control carries the dialog's visibility, which Visible and Close read.
    form_.add(kFormName, ControlKind::Form, "Сообщение").visible = false;
    form_.add("lbMessage", ControlKind::Label);
    form_.add("lbType", ControlKind::Label);
    form_.add("btnOKCancel", ControlKind::Button, kCancel);
    form_.add("RzPanel1", ControlKind::Panel).visible = false;
    form_.add("Button1", ControlKind::Button, "Добавить датчик со стандартными настройками");
    form_.add("Button2", ControlKind::Button, "\"Изменить период передачи тревожных сообщений датчиком\"");
    form_.add("RzPanel2", ControlKind::Panel).visible = false;
    form_.add("lbPeriod", ControlKind::Label, "Период передачи тревожных сообщений датчиком");
    // At most two characters, starting at the shortest period.
    form_.add("Edit1", ControlKind::Edit, std::to_string(kShortestPeriod)).maxLength = 2;
    form_.add("lbSeconds", ControlKind::Label, "сек.");

    form_.setAction("Button1", [this] { ChooseStandardSettings(); });
    form_.setAction("Button2", [this] { ChoosePeriod(); });
    form_.setAction("btnOKCancel", [this] { ClickOkCancel(); });
}

void TformMessageDlg::ApplyProgramSwitches(const IniFile& settings)
{
    // Read from the form's section and off by default, so the choice panel stays hidden unless the
    // switch enables it.
    advanceAdd_ = settings.ReadBool(kFormName, "advanceAdd", false);
}

bool TformMessageDlg::ShowSearch(const std::string& text, bool offerAdvanced)
{
    // Advanced only when both the switch and the caller allow it; the return value tells the
    // caller which path was taken.
    advanced_ = advanceAdd_ && offerAdvanced;
    form_.setText("lbMessage", text);
    form_.setText("lbType", "");
    form_.setText("btnOKCancel", kCancel);
    form_.setVisible("RzPanel1", advanced_);
    form_.setVisible("RzPanel2", false);
    form_.setVisible(kFormName, true);
    return advanced_;
}

bool TformMessageDlg::Visible() const { return form_.visible(kFormName); }

int TformMessageDlg::PeriodSeconds() const
{
    const auto seconds = ReadDecimal(form_.text("Edit1"));
    // A blank or non-numeric field counts as the shortest period; anything outside the bounds is
    // clamped.
    return std::clamp(static_cast<int>(seconds.value_or(kShortestPeriod)), kShortestPeriod, kLongestPeriod);
}

void TformMessageDlg::Close()
{
    if (!Visible())
        return;
    // Only a close while the button reads Cancel and a link exists aborts the running job.
    if (form_.text("btnOKCancel") == kCancel && device_.Link())
        device_.abortState = true;
    form_.setVisible(kFormName, false);
}

void TformMessageDlg::PeriodFieldLeft()
{
    const auto seconds = ReadDecimal(form_.text("Edit1"));
    // Low values are corrected only when the field is left, so a partial entry typed so far is not
    // overwritten.
    if (!seconds || *seconds < static_cast<unsigned>(kShortestPeriod))
        form_.setText("Edit1", std::to_string(kShortestPeriod));
}

void TformMessageDlg::PeriodKeyReleased()
{
    const auto seconds = ReadDecimal(form_.text("Edit1"));
    if (seconds && *seconds > static_cast<unsigned>(kLongestPeriod))
        form_.setText("Edit1", std::to_string(kLongestPeriod));
}

void TformMessageDlg::ChooseStandardSettings()
{
    form_.setVisible("RzPanel1", false);
    periodChosen_ = false;
    form_.setText("btnOKCancel", kCancel);
    StartEnrolment();
}

void TformMessageDlg::ChoosePeriod()
{
    form_.setVisible("RzPanel1", false);
    form_.setVisible("RzPanel2", true);
    periodChosen_ = true;
}

void TformMessageDlg::ClickOkCancel()
{
    // With the period panel open, OK hides the panel and starts enrolment instead of closing the
    // dialog.
    if (advanced_ && form_.visible("RzPanel2")) {
        form_.setVisible("RzPanel2", false);
        form_.setText("btnOKCancel", kCancel);
        StartEnrolment();
        return;
    }
    Close();
}

void TformMessageDlg::StartEnrolment()
{
    // Uses TformRadio's enrol job; without a link nothing starts.
    if (TModem* link = device_.Link())
        link->SetJob(TformRadio::kJobEnrol);
}

}  // namespace nvx
