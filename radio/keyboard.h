// The radio keypads page: the panel's six keypad slots, each shown by two sets of controls that
// always agree (the numbered "badd" column and the "AddDelBut" buttons beside their captions),
// the slot query, and the enrolment and delete jobs. Rules and clicks run on the interface
// thread; the read and the jobs on the link thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "pages/fIn.h"

namespace nvx {

class TformMessageDlg;

// What the panel's answer to a keypad learn command says so far.
struct KeypadLearnAnswer {
    enum class State { Searching, NotFound, Found, AlreadyEnrolled, Refused };
    State state = State::Searching;
    int keypad = 0; // Found, AlreadyEnrolled: the keypad number 1..6 the panel names
};
// `collected` is what came after the learn command for wire slot `slot` (0..5).
KeypadLearnAnswer ReadKeypadLearn(const std::string& collected, int slot);

class TForm6 : public TformIncl {
public:
    static constexpr int kSlots = 6;
    static constexpr std::uint8_t kJobRead = 34, kJobEnrol = 36, kJobDelete = 37;
    // The slot value of a free slot.
    static constexpr char kFreeSlotValue = '6';

    TForm6(TDevVeltra& device, TformMessageDlg& dialog);
    ~TForm6() override;

    void ReadKeypads(TDevVeltra& device); // link thread
    void ReadFromDevice(TDevVeltra& device) override { ReadKeypads(device); }
    // The read command keeps what the page shows until the slots answer.
    bool EmptiedBeforeRead() const override { return false; }
    void ClearForRead() override {}
    void ClearMarks() override {}
    void LoadState(const IniFile& ini) override;

    // "What the user confirms" (Yes/No warning); the view sets it, tests script it; unset = No.
    void SetConfirmation(std::function<bool(const std::string& text)> confirm);

    static std::string StateName(int keypad);      // "etState1".."etState6"
    static std::string NumberedButton(int keypad); // "badd1".."badd6"
    static std::string CaptionButton(int keypad);  // "AddDelBut1".."AddDelBut6"
    static std::string ShapeName(int keypad);      // "Shape1".."Shape6"

    // Whether a keypad is enrolled in the slot, as both button sets record it.
    bool Present(int keypad) const;
    // Link thread: queues the slot's state; the other controls follow on the interface thread.
    static void PostSlot(TDevVeltra& device, int keypad, bool present);

private:
    void ClickSlot(int keypad, bool fromCaptionButton);
    void Enrol();
    void Delete();
    void ShowSlot(int keypad);
    void OnControlChanged(const std::string& name);

    TDevVeltra& device_;
    TformMessageDlg& dialog_;
    std::function<bool(const std::string&)> confirm_;
    std::atomic<int> selected_{0};
    int subscription_ = 0;
};

} // namespace nvx
