// The three firmware images carried inside the executable as Qt resources. Any thread.
#pragma once

#include <string>

namespace nvx {

// The stored text of image 1..3; empty when the resource cannot be read.
std::string EmbeddedImageText(int number);

} // namespace nvx
