#include "device/ValueForm.h"

#include "device/Protocol.h"

namespace nvx {

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllOf(const std::string& text, std::size_t from, std::size_t count, bool (*accepted)(char))
{
    for (std::size_t i = from; i < from + count; ++i)
        if (!accepted(text[i]))
            return false;
    return true;
}

} // namespace

ValueForm DigitsForm(std::size_t width)
{
    return [width](const std::string& value) {
        return value.size() == width && AllOf(value, 0, width, IsDigit);
    };
}

ValueForm HexForm(std::size_t width)
{
    return
        [width](const std::string& value) { return value.size() == width && AllOf(value, 0, width, IsHex); };
}

ValueForm HexRecordsForm(std::size_t count, std::size_t width)
{
    return [count, width](const std::string& value) {
        if (count == 0 || value.size() != count * (width + 1) - 1)
            return false;
        for (std::size_t r = 0; r < count; ++r) {
            const std::size_t at = r * (width + 1);
            if (!AllOf(value, at, width, IsHex) || (r + 1 < count && value[at + width] != ' '))
                return false;
        }
        return true;
    };
}

AnswerRule DeviceAnswer(const ValueForm& form)
{
    AnswerRule rule;
    rule.echo = true;
    rule.accepts = [form](const std::string& answer) {
        const std::string value = Payload(answer);
        if (value == "ERR")
            return true;
        if (answer.find("OK") == std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            return false;
        return !form || form(value);
    };
    return rule;
}

} // namespace nvx
