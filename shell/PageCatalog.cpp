#include "shell/PageCatalog.h"

#include "device/DevVeltra.h"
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
#include "radio/dbn.h"
#include "radio/f_Bibelot.h"
#include "radio/f_fire.h"
#include "radio/f_FSettings.h"
#include "radio/f_Radio.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"
#include "radio/keyboard.h"

namespace nvx {

std::vector<std::unique_ptr<TformIncl>> CreatePages(TDevVeltra& device, TformMessageDlg& messageDialog)
{
    std::vector<std::unique_ptr<TformIncl>> pages;
    // In the window's creation order: history, codes, channels, partitions, radio sensors, wired
    // loops, GPRS, system events, SMS, general settings, engineering numbers, keyfobs, radio system
    // characteristics, online event log, radio signal table, smoke detector, motion sensor, radio
    // keypads, then the relay list and relay pages.
    pages.push_back(std::make_unique<TformHistory>(device));
    pages.push_back(std::make_unique<TformKeys>(device));
    pages.push_back(std::make_unique<TformWays>(device.Pages()));
    pages.push_back(std::make_unique<TformRazd>(device));
    pages.push_back(std::make_unique<TformRadio>(device, messageDialog));
    pages.push_back(std::make_unique<TformShleif>(device));
    pages.push_back(std::make_unique<TformGPRS>());
    pages.push_back(std::make_unique<TformATests>(device));
    pages.push_back(std::make_unique<TformSMS>(device));
    pages.push_back(std::make_unique<TformCommon>(device));
    pages.push_back(std::make_unique<TFormEnNumber>());
    pages.push_back(std::make_unique<TformBibelot>(device, messageDialog));
    pages.push_back(std::make_unique<TformFSettings>(device));
    pages.push_back(std::make_unique<TformHonline>(device));
    pages.push_back(std::make_unique<TForm3>(device));
    pages.push_back(std::make_unique<TForm7>());
    pages.push_back(std::make_unique<TFormNVX>());
    auto relayList = std::make_unique<TFormRadioReleAll>(device, messageDialog);
    TFormRadioReleAll& relays = *relayList;
    pages.push_back(std::move(relayList));
    for (int relay = 1; relay <= 5; ++relay)
        pages.push_back(std::make_unique<TformRadioRele>(device, relays, relay));
    pages.push_back(std::make_unique<TForm6>(device, messageDialog));
    return pages;
}

}  // namespace nvx
