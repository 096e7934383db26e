/*
 * Turns a page model into its on-screen view, choosing the view class by the page's identifier and
 * downcasting the page to the model class that view takes. Each listed case relies on the
 * identifier matching the page's real type, since static_cast does no check. Pages whose
 * identifier is not listed fall to a run-time type check for relay pages, and anything else yields
 * no view, so the caller must handle a null result. Every view is created with `parent` as its Qt
 * parent.
 */
#include "app/PageViews.h"

#include "app/ATestsPageView.h"
#include "app/BibelotPageView.h"
#include "app/CommonPageView.h"
#include "app/EnNumberPageView.h"
#include "app/FSettingsPageView.h"
#include "app/GprsPageView.h"
#include "app/HistoryPageView.h"
#include "app/HonlinePageView.h"
#include "app/KeypadPageView.h"
#include "app/KeysPageView.h"
#include "app/NvxPageView.h"
#include "app/RadioPageView.h"
#include "app/RazdPageView.h"
#include "app/RelayListPageView.h"
#include "app/RelayPageView.h"
#include "app/ShleifPageView.h"
#include "app/SignalMapPageView.h"
#include "app/SmokePageView.h"
#include "app/SmsPageView.h"
#include "app/WaysPageView.h"
#include "device/PageDirectory.h"
#include "events/f_history.h"
#include "events/f_honline.h"
#include "pages/f_ATests.h"
#include "pages/f_common.h"
#include "pages/f_GPRS.h"
#include "pages/f_Keys.h"
#include "pages/f_NVX.h"
#include "pages/f_Razd.h"
#include "pages/f_Shleif.h"
#include "pages/f_SMS.h"
#include "pages/f_Ways.h"
#include "pages/fEnNumber.h"
#include "radio/f_Bibelot.h"
#include "radio/f_Radio.h"
#include "shell/Session.h"

namespace nvx {

QWidget* CreatePageView(TformIncl& page, Session& /*session*/, QWidget* parent)
{
    // A page whose identifier names a case but whose object is of another class would be cast
    // wrongly here; identifier and class must agree.
    switch (page.PageId()) {
    case page_id::kGeneral:
        return new CommonPageView(static_cast<TformCommon&>(page), parent);
    case page_id::kMotionSensor:
        return new NvxPageView(static_cast<TFormNVX&>(page), parent);
    case page_id::kChannels:
        return new WaysPageView(static_cast<TformWays&>(page), parent);
    case page_id::kGprs:
        return new GprsPageView(static_cast<TformGPRS&>(page), parent);
    case page_id::kHistory:
        return new HistoryPageView(static_cast<TformHistory&>(page), parent);
    case page_id::kOnlineLog:
        return new HonlinePageView(static_cast<TformHonline&>(page), parent);
    case page_id::kKeyfobs:
        return new BibelotPageView(static_cast<TformBibelot&>(page), parent);
    case page_id::kRadioSensors:
        return new RadioPageView(static_cast<TformRadio&>(page), parent);
    case page_id::kPartitions:
        return new RazdPageView(static_cast<TformRazd&>(page), parent);
    case page_id::kCodes:
        return new KeysPageView(static_cast<TformKeys&>(page), parent);
    case page_id::kEngineerNumbers:
        return new EnNumberPageView(static_cast<TFormEnNumber&>(page), parent);
    case page_id::kSystemEvents:
        return new ATestsPageView(static_cast<TformATests&>(page), parent);
    case page_id::kSms:
        return new SmsPageView(static_cast<TformSMS&>(page), parent);
    case page_id::kWiredLoops:
        return new ShleifPageView(static_cast<TformShleif&>(page), parent);
    case page_id::kRelayList:
        return new RelayListPageView(static_cast<TFormRadioReleAll&>(page), parent);
    case page_id::kRadioSettings:
        return new FSettingsPageView(static_cast<TformFSettings&>(page), parent);
    case page_id::kKeypads:
        return new KeypadPageView(static_cast<TForm6&>(page), parent);
    case page_id::kSignalTable:
        return new SignalMapPageView(static_cast<TForm3&>(page), parent);
    case page_id::kSmokeDetector:
        return new SmokePageView(static_cast<TForm7&>(page), parent);
    default:
        // dynamic_cast checks the object itself, so relay pages are found whatever identifier they
        // carry, as long as it is none of the listed ones.
        if (auto* relay = dynamic_cast<TformRadioRele*>(&page))
            return new RelayPageView(*relay, parent);
        // No view for this page; the caller gets null and shows nothing.
        return nullptr;
    }
}

}  // namespace nvx
