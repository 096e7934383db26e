// The window program's command line: the page it opens on, given by identifier as --page or in
// NVX_PAGE and checked against the pages the program builds, and its Russian help. Interface
// thread, at start-up.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nvx {

class Session;

struct WindowStart {
    enum class Outcome { Run, Help, Refused };
    Outcome outcome = Outcome::Run;
    std::optional<int> pageId; // Run: the page to open; none: the motion-sensor page
    std::string text;          // Help: the usage; Refused: why, with the page list
};

// `arguments` without the program name; `pageVariable` the value of NVX_PAGE when it is set.
// --page wins over NVX_PAGE.
WindowStart ParseWindowStart(const std::vector<std::string>& arguments,
                             const std::optional<std::string>& pageVariable, const Session& session);

// One line a page: "  16  Общие настройки", by identifier.
std::string PageListText(const Session& session);
std::string WindowUsageText(const Session& session);

} // namespace nvx
