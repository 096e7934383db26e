#include "device/Protocol.h"


namespace nvx {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitsEnd(const std::string& text, std::size_t from)
{
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

// The first "digits.digits.digits" of the text, each run of digits taken whole, with the positions
// of the second and third runs. One pass, so a line of noise costs no more than its length (a
// backtracking pattern search takes minutes on a few kilobytes of digits and runs out of stack on more).
struct DottedTriple {
    std::size_t begin = std::string::npos, secondBegin = 0, thirdBegin = 0, end = 0;
};

DottedTriple FindDottedTriple(const std::string& text)
{
    std::size_t run = 0;
    while (run < text.size()) {
        if (!IsDigit(text[run])) {
            ++run;
            continue;
        }
        const std::size_t firstEnd = DigitsEnd(text, run);
        DottedTriple found{run, firstEnd + 1, 0, 0};
        const std::size_t secondEnd = DigitsEnd(text, found.secondBegin);
        found.thirdBegin = secondEnd + 1;
        found.end = DigitsEnd(text, found.thirdBegin);
        if (firstEnd < text.size() && text[firstEnd] == '.' && secondEnd > found.secondBegin &&
            secondEnd < text.size() && text[secondEnd] == '.' && found.end > found.thirdBegin)
            return found;
        // No match starts inside this run; the next one may start the triple.
        run = firstEnd;
    }
    return {};
}

}  // namespace

std::string TrimControl(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlankOrControl(text[b]))
        ++b;
    while (e > b && IsBlankOrControl(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::string Payload(const std::string& answer)
{
    if (answer.find("ERR") != std::string::npos)
        return "ERR";
    std::size_t ok = answer.find("OK");
    if (ok == std::string::npos)
        return {};
    return TrimControl(answer.substr(0, ok));
}

VersionInfo ParseVersion(const std::string& value)
{
    const DottedTriple match = FindDottedTriple(value);
    if (match.begin == std::string::npos)
        return {};
    const std::string whole = value.substr(match.begin, match.end - match.begin);
    if (whole.find("14") == std::string::npos && whole.find("1.00") == std::string::npos)
        return {};
    if (whole.find("1.001") != std::string::npos)
        return {true, 3, 39};
    auto type = ReadDecimal(value.substr(match.secondBegin, match.thirdBegin - 1 - match.secondBegin));
    auto version = ReadDecimal(value.substr(match.thirdBegin, match.end - match.thirdBegin));
    if (!type || !version || *type > 0xFFFF || *version > 0xFFFF)
        return {};
    return {true, static_cast<std::uint16_t>(*type), static_cast<std::uint16_t>(*version)};
}

}  // namespace nvx
