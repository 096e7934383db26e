/*
 * Applies the switched-on faults to single lines, echoes, values and outgoing bytes. Each
 * prefix-keyed fault looks through its map in key order and uses the first entry whose prefix
 * starts the line and that has uses left. A counted entry spends one use only when it actually
 * changes something, and a spent entry stays in the map without matching.
 */
#include "FaultSwitches.h"

#include <algorithm>

namespace devsim {

bool FaultSwitches::countAnswer()
{
    // There is no countdown, or it has already run out.
    if (!answersLeft_ || *answersLeft_ == 0)
        return false;
    // Example: after dropAfter(3), the first two answers give false and the third gives true and
    // clears the countdown, so the line drops only once.
    if (--*answersLeft_ > 0)
        return false;
    answersLeft_.reset();
    return true;
}

bool FaultSwitches::garbleValueOf(const std::string& line, std::string& value)
{
    for (auto& [prefix, times] : garbledValues_) {
        if (line.compare(0, prefix.size(), prefix) != 0 || (times && *times == 0) || value.empty())
            continue;
        if (times)
            --*times;
        // The character at index 3 becomes 'k', or the last one in a shorter value: "12" becomes
        // "1k" and "0A0B5" becomes "0A0k5".
        value[std::min<std::size_t>(3, value.size() - 1)] = 'k';
        return true;
    }
    return false;
}

namespace {

// Another digit of the same kind, so the value keeps its form.
void ChangeDigit(char& c)
{
    // 9 wraps to 0, F to A and f to a; any other hex letter moves up by one, so B becomes C.
    if (c >= '0' && c <= '9')
        c = c == '9' ? '0' : static_cast<char>(c + 1);
    else
        c = c == 'F' ? 'A' : c == 'f' ? 'a' : static_cast<char>(c + 1);
}

} // namespace

bool FaultSwitches::alterStoredOf(const std::string& line, std::string& stored) const
{
    const auto equals = line.find('=');
    if (equals == std::string::npos || !MatchesAny(storedDifferently_, line))
        return false;
    // The changed character is the last hex digit after the '=', so "+X=1A" is stored as "+X=1B";
    // a line with no such digit after the '=' is left alone.
    const auto digit = line.find_last_of("0123456789ABCDEFabcdef");
    if (digit == std::string::npos || digit <= equals)
        return false;
    stored = line;
    ChangeDigit(stored[digit]);
    return true;
}

bool FaultSwitches::misreadOf(const std::string& line, std::string& value)
{
    for (auto& [prefix, times] : misreadValues_) {
        if (line.compare(0, prefix.size(), prefix) != 0 || (times && *times == 0))
            continue;
        const auto digit = value.find_last_of("0123456789ABCDEFabcdef");
        if (digit == std::string::npos)
            continue;
        if (times)
            --*times;
        ChangeDigit(value[digit]);
        return true;
    }
    return false;
}

bool FaultSwitches::garbleEchoOf(const std::string& line, std::string& echo)
{
    for (auto& [prefix, times] : garbledEchoes_) {
        if (line.compare(0, prefix.size(), prefix) != 0 || (times && *times == 0) || echo.size() < 2)
            continue;
        if (times)
            --*times;
        // The byte after the "+": the echo still looks like a command, but not the one sent.
        echo[1] = echo[1] == '#' ? '*' : '#';
        return true;
    }
    return false;
}

void FaultSwitches::corrupt(std::string& bytes)
{
    if (corruptionRate_ <= 0.0)
        return;
    // Each byte is XORed with a value from 1 to 255, never 0, so a hit byte always changes.
    std::bernoulli_distribution hit(corruptionRate_);
    std::uniform_int_distribution<int> otherByte(1, 255);
    for (char& byte : bytes) {
        if (hit(random_))
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ otherByte(random_));
    }
}

bool FaultSwitches::MatchesAny(const std::set<std::string>& prefixes, const std::string& line)
{
    for (const std::string& prefix : prefixes) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

} // namespace devsim
