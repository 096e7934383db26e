// The smoke detector page: whether its LED and buzzer work, the pause between their signals,
// and, in the optional group "Дополнительно", its trigger threshold and calibration coefficient
// (shown, never written). Rules run on the interface thread; the read and the write on the link
// thread.
#pragma once

#include <optional>
#include <string>

#include "pages/fIn.h"

namespace nvx {

// The pause list's text for a value in half-seconds that has no item: "%3.1f сек" with the
// given decimal separator (7 gives "3,5 сек" for a comma).
std::string PauseItemText(int halfSeconds, char decimalSeparator);
// The value in half-seconds an item's text stands for; nothing for a text of no pause.
std::optional<int> PauseItemValue(const std::string& text);
// The separator of the user's locale, '.' when it cannot be had.
char LocaleDecimalSeparator();

class TForm7 : public TformIncl {
public:
    TForm7();

    void ReadFromDevice(TDevVeltra& device) override; // link thread
    void WriteToDevice(TDevVeltra& device) override;  // link thread
    // Also shows "Дополнительно" when the page's section holds showCalibr=1.
    void LoadState(const IniFile& ini) override;

    // The threshold field was left: empty, below 07 or above 32 (hex) gives "07".
    void ThresholdFieldLeft();

private:
    // Interface thread: selects the item of that value, adding one when there is none.
    void SelectPause(int halfSeconds);
    ControlRef Ref(const char* name) { return {&form_, name}; }
};

} // namespace nvx
