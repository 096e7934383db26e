// A message box's text as rich text that keeps paths and commands whole: the text layout may otherwise
// break "/dev/ttyUSB0" after "/dev/". Interface thread.
#pragma once

#include <QString>
#include <string>

namespace nvx {

// `text` with its line ends kept and each word holding a "/" (a path) set unbreakable.
QString MessageHtml(const std::string& text);

} // namespace nvx
