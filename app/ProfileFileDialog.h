// The file dialog that picks a settings profile to open and loads it, for the window's commands
// that start from a profile (load, compare). Interface thread.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "core/IniFile.h"

class QWidget;

namespace nvx {

// The loaded profile; nothing when the user cancelled or the file could not be read (said in a
// warning box over `parent`).
std::optional<IniFile> OpenProfile(QWidget* parent, const QString& title, const std::filesystem::path& folder);

}  // namespace nvx
