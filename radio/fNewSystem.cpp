/*
 * Builds the reset dialog's labels, four lists and two buttons, with visibility carried by the
 * Form control named like the form. Show resets the lists, picks a random channel and then shows
 * the dialog. OK runs the accepted callback and then closes; Cancel only closes.
 */
#include "radio/fNewSystem.h"

#include <vector>

#include "core/PageBaseOps.h"

namespace nvx {

namespace {

constexpr const char* kForm = "formNewSystem";
constexpr int kChannels = 7;

void AddList(FormModel& form, const std::string& name, std::vector<std::string> items, bool enabled)
{
    // The caption is taken from items.front() before items is moved, so items must not be empty.
    Control& list = form.add(name, ControlKind::ComboBox, items.front());
    list.items = std::move(items);
    list.index = 0;
    list.enabled = enabled;
}

} // namespace

TformNewSystem::TformNewSystem() : form_(kForm)
{
    form_.add(kForm, ControlKind::Form, "Сброс характеристик радиосистемы").visible = false;
    form_.add("lbI", ControlKind::Label, "Индикация датчиков при тревоге");
    form_.add("lbRT", ControlKind::Label, "Период автотестов датчиков");
    form_.add("lbRN", ControlKind::Label, "Период передачи тревожных сообщений датчиками");
    form_.add("lbRc", ControlKind::Label, "Номер канала радиопередачи");
    AddList(form_, "cbI", {"включена", "выключена"}, true);
    // Only the panel's own values are offered for these two: they stay as the factory set them.
    AddList(form_, "cbRT", {"4 мин", "5 мин", "15 мин", "30 мин", "60 мин"}, false);
    AddList(form_, "cbRN", {"1 мин", "2 мин", "3 мин"}, false);
    std::vector<std::string> channels;
    for (int c = 1; c <= kChannels; ++c)
        channels.push_back(std::to_string(c));
    AddList(form_, "cbRc", channels, true);
    form_.add("lbNote", ControlKind::Label, "* НЕ ИЗМЕНЯЙТЕ данные параметры, если не знаете их назначения");
    form_.add("OKBtn", ControlKind::Button, "Сохранить изменения");
    form_.add("CancelBtn", ControlKind::Button, "Отменить изменения");
    // The callback runs while the lists still hold the user's choices; with none set, OK only
    // closes.
    form_.setAction("OKBtn", [this] {
        if (accepted_)
            accepted_();
        Close();
    });
    form_.setAction("CancelBtn", [this] { Close(); });
}

void TformNewSystem::Show(const RandomSource& random)
{
    for (const char* list : {"cbI", "cbRT", "cbRN"})
        SelectComboItem(form_, list, 0);
    // The modulo keeps the index in 0..6 whatever random returns, so 9 gives index 2, which is
    // channel "3".
    SelectComboItem(form_, "cbRc", static_cast<int>(random(kChannels) % kChannels));
    form_.setVisible(kForm, true);
}

void TformNewSystem::Close()
{
    form_.setVisible(kForm, false);
}

bool TformNewSystem::Visible() const
{
    return form_.visible(kForm);
}

} // namespace nvx
