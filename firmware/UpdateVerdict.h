// Whether the firmware sent is the one running: the version the panel reports after the
// reconnect against the one it reported before (and the image's, when known). Pure, any thread.
#pragma once

#include <string>

namespace nvx {

struct UpdateVerdict {
    bool newFirmwareRuns = false;
    std::string text; // for the log, the window and the companion
};

// `expectedVersion` is -1 when the firmware's own version is unknown (a file).
UpdateVerdict JudgeUpdate(int versionBefore, int expectedVersion, int versionAfter);

} // namespace nvx
