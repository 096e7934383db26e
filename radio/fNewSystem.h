// The radio system reset dialog model ("Сброс характеристик радиосистемы"): the four
// characteristics a reset gives the panel. Shown and answered on the interface thread; the
// radio system characteristics page reads the choices when the user accepts.
#pragma once

#include <functional>
#include <string>

#include "core/FormModel.h"
#include "radio/RadioSystemWire.h"

namespace nvx {

class TformNewSystem {
public:
    TformNewSystem();
    TformNewSystem(const TformNewSystem&) = delete;
    TformNewSystem& operator=(const TformNewSystem&) = delete;

    FormModel& Form() { return form_; }
    const FormModel& Form() const { return form_; }

    // Every list at its first item but the channel, which `random` picks; then visible.
    void Show(const RandomSource& random);
    void Close();
    bool Visible() const;
    // What OKBtn does before the dialog closes.
    void SetAccepted(std::function<void()> accepted) { accepted_ = std::move(accepted); }

    std::string IndicationText() const { return form_.text("cbI"); }   // "включена"
    std::string SelfTestText() const { return form_.text("cbRT"); }    // "4 мин"
    std::string AlarmPeriodText() const { return form_.text("cbRN"); } // "1 мин"
    std::string ChannelText() const { return form_.text("cbRc"); }     // "1".."7"

private:
    FormModel form_;
    std::function<void()> accepted_;
};

} // namespace nvx
