// The SMS texts page on screen: the two tabs with their containers, whose titles and text grids are
// rebuilt from the page's template whenever it changes, and the template load, save and
// transliteration buttons with their file dialogs. Interface thread only.
#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>

#include "pages/SmsTemplate.h"

class QGridLayout;

namespace nvx {

class ModelBinder;
class TformSMS;

class SmsPageView : public QWidget {
    Q_OBJECT
public:
    explicit SmsPageView(TformSMS& page, QWidget* parent = nullptr);
    ~SmsPageView() override;

private:
    void rebuild();
    void fillContainer(int container, const SmsContainer& layout);
    void loadTemplate();
    void saveTemplate();
    std::optional<std::filesystem::path> templateFileName(bool saving);

    TformSMS& page_;
    ModelBinder* binder_ = nullptr;
    int subscription_ = 0;
    bool rebuildQueued_ = false;
    std::array<QGridLayout*, kSmsContainers> grids_{};
};

}  // namespace nvx
