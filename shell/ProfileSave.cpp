#include "shell/ProfileSave.h"

#include <optional>

#include "shell/ProfileComparison.h"
#include "shell/Session.h"

namespace nvx {

std::vector<std::string> SaveKeepingUnread(Session& session, IniFile& file)
{
    struct Kept {
        std::string section;
        std::string key;
        std::optional<std::string> held;
    };
    std::vector<Kept> kept;
    std::vector<std::string> lines;
    for (TformIncl* page : session.Pages()) {
        const FormModel& form = page->Form();
        const std::vector<std::string> failed = FailedFields(form);
        // After a write the marks name values the user gave that did not reach the panel: they are saved.
        if (failed.empty() || session.LastTouchedByWrite(page->PageId()))
            continue;
        // A mark may sit on a field's label: the page, not read whole, keeps all it had in the file.
        const std::string& section = form.name();
        for (const std::string& key : StateOf({page}).Keys(section))
            kept.push_back({section, key,
                            file.ValueExists(section, key)
                                ? std::optional<std::string>(file.ReadString(section, key, {}))
                                : std::nullopt});
        std::string line = "«" + page->Caption() + "»: ";
        for (std::size_t i = 0; i < failed.size(); ++i)
            line += (i ? "; " : "") + FieldCaption(form, failed[i]); // a caption may hold a comma
        lines.push_back(line);
    }
    session.SaveConnectionSettings(file);
    for (const Kept& k : kept) {
        if (k.held)
            file.WriteString(k.section, k.key, *k.held);
        else
            file.EraseKey(k.section, k.key);
    }
    return lines;
}

} // namespace nvx
