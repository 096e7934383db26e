/*
 * Follows the panel's answer to one learn command through three phases kept in phase_: the
 * command's echo is skipped, then an acknowledgement exactly as long as expected_ is checked, then
 * complete lines are logged until the answer holds the relay's echo of the values or RESETADD.
 * Take accepts the received text split in any way. text_ holds what is not yet logged, while
 * answer_ keeps everything after the echo, so a value split across calls is still found.
 */
#include "radio/RelayLearnAnswer.h"

#include <algorithm>
#include <cctype>

namespace nvx {

namespace {

constexpr int kLearnBytes = 18;

bool ContainsNoCase(const std::string& text, const std::string& part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           }) != text.end();
}

} // namespace

// Relay 3 gives number 2, the command "+L2=" followed by the 36 characters, and the expected
// acknowledgement "r02"; relay 12 gives "r11".
RelayLearnSearch::RelayLearnSearch(int relay)
{
    const int number = relay - 1;
    for (int i = 0; i < kLearnBytes; ++i)
        values_ += "80";
    command_ = "+L" + std::to_string(number) + "=" + values_;
    expected_ = std::string("r") + (number < 10 ? "0" : "") + std::to_string(number);
}

std::vector<std::string> RelayLearnSearch::Take(const std::string& text)
{
    std::vector<std::string> lines;
    if (outcome_ != RelayLearnOutcome::Searching)
        return lines;
    // In the echo phase SkipEcho sets answer_ from text_ itself, so appending here as well would
    // count that text twice.
    text_ += text;
    if (phase_ == Phase::Echo)
        SkipEcho();
    else
        answer_ += text;
    // The phases are tested one after another, so a single chunk holding the echo, the
    // acknowledgement and the result passes all three in one call.
    if (phase_ == Phase::Acknowledgement)
        ReadAcknowledgement(lines);
    if (phase_ == Phase::Result)
        ReadResult(lines);
    return lines;
}

// The panel echoes the command as it does every other; only what follows the echo answers it.
void RelayLearnSearch::SkipEcho()
{
    const std::string echo = command_ + "\r";
    const std::size_t compared = std::min(text_.size(), echo.size());
    // Text that departs from the echo is taken whole as the answer, as if no echo came.
    if (text_.compare(0, compared, echo, 0, compared) != 0) {
        answer_ = text_;
        phase_ = Phase::Acknowledgement;
        return;
    }
    if (text_.size() <= echo.size())
        return; // the echo so far, or all of it with nothing after yet
    text_.erase(0, echo.size());
    if (!text_.empty() && text_.front() == '\n')
        text_.erase(0, 1);
    answer_ = text_;
    phase_ = Phase::Acknowledgement;
}

void RelayLearnSearch::ReadAcknowledgement(std::vector<std::string>& lines)
{
    // Waits until as many characters as "r02" have arrived; a wrong acknowledgement ends the
    // search, and whatever followed it goes into the alarm line.
    if (text_.size() < expected_.size())
        return;
    const std::string acknowledgement = text_.substr(0, expected_.size());
    lines.push_back(acknowledgement);
    text_.erase(0, expected_.size());
    if (acknowledgement != expected_) {
        lines.push_back("АЛАРМА!!!! Что-то пошло не так (" + text_ + ")");
        outcome_ = RelayLearnOutcome::Failed;
        return;
    }
    phase_ = Phase::Result;
}

void RelayLearnSearch::ReadResult(std::vector<std::string>& lines)
{
    for (;;) {
        // Judged on all that followed the echo: the acknowledgement may carry the values itself.
        if (answer_.find(expected_ + values_) != std::string::npos) {
            outcome_ = RelayLearnOutcome::Found;
            return;
        }
        if (ContainsNoCase(answer_, "RESETADD")) {
            outcome_ = RelayLearnOutcome::AlreadyPresent;
            return;
        }
        // Each pass logs one line ended by \r, with any \n removed; a partial line stays in text_
        // for the next Take.
        const std::size_t end = text_.find('\r');
        if (end == std::string::npos)
            return;
        std::string line = text_.substr(0, end);
        text_.erase(0, end + 1);
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        if (!line.empty())
            lines.push_back(line);
    }
}

} // namespace nvx
