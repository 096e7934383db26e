// Saving the pages into a settings file without the pages this connection failed to read whole: they
// keep what the file held, or stay out of it, so that a value never read lands in no file as one.
// Interface thread.
#pragma once

#include <string>
#include <vector>

#include "core/IniFile.h"

namespace nvx {

class Session;

// Writes the connection settings and every page into `file` as SaveConnectionSettings does, then puts
// back the file's own entries of every page a read left with a failed mark. Returns the marked fields,
// a line per page: "«Общие настройки»: Номер объекта".
std::vector<std::string> SaveKeepingUnread(Session& session, IniFile& file);

} // namespace nvx
