// The SMS texts page: eight containers on two tabs whose titles and numbered texts come from an SMS
// template file (or the shipped default one), the texts' reads and writes in the containers' order
// with the firmware filter, template load and save, and transliteration. A text whose read failed is
// left out of the next write until it is changed. Template work and rules run on the interface
// thread; the read and the write on the link thread.
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "pages/SmsTemplate.h"
#include "pages/fIn.h"

namespace nvx {

class TformSMS : public TformIncl {
public:
    // The page offers a text field for each of this many texts; a template with more is cut there.
    static constexpr int kMaxTexts = 256;
    static constexpr int kLongestText = 160;

    explicit TformSMS(TDevVeltra& device);
    ~TformSMS() override;

    static std::string LegendName(int n);  // "Legend1"
    static std::string ValueName(int n);   // "Value1"
    static std::string TitleName(int container);  // "TitleSystemBox"

    // Builds the page from a template; false with `message` when the file could not be read or a
    // line stopped the load (what was built before it stays).
    bool LoadTemplateFile(const std::filesystem::path& path, std::string& message);
    bool LoadTemplateText(const std::string& utf8, std::string& message);
    // Writes the page, texts as they stand, in the template format (CP1251).
    bool SaveTemplateFile(const std::filesystem::path& path, std::string& message) const;
    // The page as a template: titles, legends and the texts the fields hold.
    SmsTemplate CurrentTemplate() const;
    bool TemplateLoaded() const { return loaded_; }
    // The text numbers n ("Value" + n) of a container, in creation order.
    std::vector<int> TextsOf(int container) const;
    void TransliterateTexts();
    // Whether text n's read failed and it has not been changed since (any thread).
    bool Unread(int n) const { return unread_[static_cast<std::size_t>(n)]; }

    void ReadFromDevice(TDevVeltra& device) override;
    void WriteToDevice(TDevVeltra& device) override;

    // Only the texts the read will visit are emptied before it: a text for newer firmware keeps
    // what the template gave it, which a saved template would otherwise lose.
    bool EmptiedBeforeRead() const override { return false; }
    void PrepareRead() override;
    bool HasDefaults() const override { return true; }
    // Removes every text: the page is empty until a template is loaded again.
    void SetDefaults() override;
    // The texts live in template files, never in the settings file or a profile.
    void LoadState(const IniFile&) override {}
    void SaveState(IniFile&) override {}

private:
    struct Placed {
        int n = 0;  // field number
        int number = 0;
        int minVersion = 0;
        std::string legend;
    };
    // The texts the read and the write visit, in their order.
    std::vector<Placed> TextsInOrder() const;
    void Apply(const SmsTemplate& smsTemplate);
    // The shipped template, when no template was loaded yet.
    void LoadDefaultTemplate();
    void Clear();
    void OnChanged(const std::string& name);
    void LayoutChanged();

    TDevVeltra& device_;
    int subscription_ = 0;
    mutable std::mutex layoutMutex_;
    SmsTemplate layout_;  // texts' contents live in the fields, not here
    std::array<std::vector<int>, kSmsContainers> fields_;  // field numbers per container
    std::atomic<bool> loaded_{false};
    std::array<std::atomic<bool>, kMaxTexts + 1> unread_{};
    std::array<std::string, kMaxTexts + 1> lastText_;  // interface thread
};

}  // namespace nvx
