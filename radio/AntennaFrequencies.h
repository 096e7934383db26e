// The "Антены" group of the general settings page: the reference frequency (nominal and as
// entered), the deviation between them, the two antenna frequencies, their write (job 38) and
// their read-back. The group is hidden unless the program's settings file turns it on. Rules
// run on the interface thread; the write and the read on the link thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/FormModel.h"

namespace nvx {

class TDevVeltra;

// The frequency a row's four fields give: "25" "99" "85" "00" is 25998500 Hz; nothing when a
// field is not two digits.
std::optional<std::uint32_t> FrequencyOf(const std::string& megahertz, const std::string& second,
                                         const std::string& third, const std::string& fourth);
// The two frequencies of a "+Freq?" answer: two runs of 8 word characters around a comma, each
// read as hexadecimal; nothing when the answer holds none or they are not hexadecimal.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ReadBackFrequencies(const std::string& answer);

class AntennaGroup {
public:
    static constexpr std::uint8_t kJobWrite = 38;
    static constexpr const char* kGroup = "RzGroupBox10";

    // Adds the group's controls to the general page's form and registers the write job.
    AntennaGroup(TDevVeltra& device, FormModel& form);
    ~AntennaGroup();
    AntennaGroup(const AntennaGroup&) = delete;
    AntennaGroup& operator=(const AntennaGroup&) = delete;

    bool Shown() const { return form_.visible(kGroup); }
    // Link thread: sends the entered frequencies, then reads them back into the labels. False
    // when a step failed (logged).
    bool Write(TDevVeltra& device);
    bool Read(TDevVeltra& device);

private:
    void OnControlChanged(const std::string& name);
    void FollowMegahertz(const char* list, const char* edit);
    void ShowDeviation();
    std::optional<std::string> FrequencyCommand() const;

    TDevVeltra& device_;
    FormModel& form_;
    int subscription_ = 0;
};

} // namespace nvx
