/*
 * Implements the page base. The constructor registers the form itself as a control named after the
 * page and starts it hidden. The shared operations each forward to a free function over `form_`,
 * so an overriding page can call them before or after its own steps.
 */
#include "pages/fIn.h"

#include "core/PageBaseOps.h"

namespace nvx {

TformIncl::TformIncl(std::string formName, int pageId, std::string caption)
    : form_(formName), pageId_(pageId), caption_(std::move(caption))
{
    Control& self = form_.add(formName, ControlKind::Form, caption_);
    self.visible = false;
}

bool TformIncl::JustShown(const std::string& changed)
{
    if (changed != form_.name())
        return false;
    // The previous state is kept so that only the step from hidden to shown returns true; a page
    // that stays shown returns false on later changes.
    const bool wasShown = shown_;
    shown_ = form_.visible(changed);
    return shown_ && !wasShown;
}

void TformIncl::ClearForRead()
{
    nvx::ClearForRead(form_);
}

void TformIncl::ClearMarks()
{
    nvx::ClearMarks(form_);
}

void TformIncl::LoadState(const IniFile& ini)
{
    LoadPageState(ini, form_, stateOptions_);
}

void TformIncl::SaveState(IniFile& ini)
{
    SavePageState(ini, form_, stateOptions_);
}

void TformIncl::SetDefaults()
{
    nvx::SetDefaults(form_);
}

}  // namespace nvx
