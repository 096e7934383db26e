/*
 * Builds the checks that device answers must pass. ValueForm predicates test the shape of a
 * payload. DeviceAnswer wraps one into an AnswerRule that takes a refusal as it is, requires the
 * value to stand framed on its own line before "OK", and only then applies the form.
 */
#include "device/ValueForm.h"

#include <string_view>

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

// Checks the characters from `from` up to `from + count` against the predicate; the caller must
// keep that range inside the text, which each form does by testing the size first.
bool AllOf(const std::string& text, std::size_t from, std::size_t count, bool (*accepted)(char))
{
    for (std::size_t i = from; i < from + count; ++i)
        if (!accepted(text[i]))
            return false;
    return true;
}

// Any control byte other than CR or LF fails at once. An empty value needs no framing; otherwise
// the text must open with a line end and close with CR LF, so "\r\n42\r\n" passes and "42\r\n"
// does not.
bool FramedLine(std::string_view before, bool empty)
{
    for (const char c : before) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F)
            return false;
    }
    if (empty)
        return true;
    const bool opened = !before.empty() && (before.front() == '\r' || before.front() == '\n');
    const bool closed = before.size() >= 2 && before.substr(before.size() - 2) == "\r\n";
    return opened && closed;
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
        // Records start at r * (width + 1): for count 3 and width 4 the value must be 14
        // characters, as in "0A1B 2C3D 4E5F", and a count of 0 is refused.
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
        const std::size_t ok = answer.find("OK");
        if (ok == std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            return false;
        // The value is a line of its own: a line end after the echo, printable text, CR LF before
        // "OK". A garbled byte that would otherwise be trimmed away, or would end the line early,
        // shows here even in a value of free text.
        const std::string_view before(answer.data(), ok);
        if (!FramedLine(before, value.empty()))
            return false;
        return !form || form(value);
    };
    return rule;
}

} // namespace nvx
