#include "link/AnswerRule.h"

namespace nvx {

bool EchoMatches(const std::string& answer, const std::string& command)
{
    const std::size_t start = answer.find_first_not_of("\r\n \t");
    if (start == std::string::npos || answer.compare(start, command.size(), command) != 0)
        return false;
    const std::size_t after = start + command.size();
    return after < answer.size() && (answer[after] == '\r' || answer[after] == '\n');
}

}  // namespace nvx
