#include "link/AnswerRule.h"

namespace nvx {

bool EchoMatches(const std::string& answer, const std::string& command)
{
    // Lines left from an earlier command (one that is echoed but never answered) may come first.
    for (std::size_t at = answer.find(command); at != std::string::npos; at = answer.find(command, at + 1)) {
        const bool lineStart = at == 0 || answer[at - 1] == '\r' || answer[at - 1] == '\n';
        const std::size_t after = at + command.size();
        if (lineStart && after < answer.size() && (answer[after] == '\r' || answer[after] == '\n'))
            return true;
    }
    return false;
}

} // namespace nvx
