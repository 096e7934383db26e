// The form a reader expects of a device value, and the rule every device exchange holds its
// answers to. Pure text functions; any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "link/AnswerRule.h"

namespace nvx {

// Whether a value (the answer's payload, never "ERR") is what its reader can decode.
using ValueForm = std::function<bool(const std::string& value)>;

// Exactly `width` decimal digits.
ValueForm DigitsForm(std::size_t width);
// Exactly `width` hexadecimal digits of either case.
ValueForm HexForm(std::size_t width);
// `count` hexadecimal records of `width` characters, one blank between them.
ValueForm HexRecordsForm(std::size_t count, std::size_t width);

// The echo of the command, then "ERR" (a refusal the page judges) or a value closed by "OK" that
// is a single line of `form` (unset: any single line).
AnswerRule DeviceAnswer(const ValueForm& form = {});

} // namespace nvx
