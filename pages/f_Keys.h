// The codes page: the programming code and ten arming codes with their partitions and duress
// flags, kept clear of 24-hour partitions. Rules run on the interface thread; the read and the
// write on the link thread.
#pragma once

#include <string>

#include "pages/KeysWire.h"
#include "pages/fIn.h"

namespace nvx {

class TformKeys : public TformIncl {
public:
    // The code a factory-fresh page offers as its second code, with duress.
    static constexpr const char* kSecondDefaultCode = "5678";

    explicit TformKeys(TDevVeltra& device);
    ~TformKeys() override;

    void ReadCodes(TDevVeltra& device);   // link thread
    void WriteCodes(TDevVeltra& device);  // link thread
    // A partition made 24-hour (or back) on the partitions page: its boxes are cleared and locked.
    void ApplyTwentyFourHour(int partition, bool on);

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;

    // The boxes are cleared by a read that succeeded, not before it: a failed read leaves what the
    // page held, so the next write cannot turn the panel's codes off.
    bool EmptiedBeforeRead() const override { return false; }
    void PrepareRead() override { ClearMarks(); }
    bool HasDefaults() const override { return true; }
    void SetDefaults() override;

    static std::string CodeName(int i);                    // "etCode1"
    static std::string PartitionBoxName(int i, int p);     // "cbRazd11" .. "cbRazd106"
    static std::string DuressName(int i);                  // "cbForce1"
    static std::string RowLabelName(int i);                // "lbCode1"

private:
    bool ReadSteps(TDevVeltra& device);
    bool WriteSteps(TDevVeltra& device);
    CodeRecords RecordsToSend(TDevVeltra& device, bool& conflict);
    void ShowRecords(TDevVeltra& device, const CodeRecords& records, int shown);
    void OnChanged(const std::string& name);
    void PageShown();
    ControlRef Ref(const std::string& name) { return {&form_, name}; }

    TDevVeltra& device_;
    int subscription_ = 0;
};

}  // namespace nvx
