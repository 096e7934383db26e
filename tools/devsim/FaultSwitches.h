// The faults the emulator can be told to show, from the command line or at run time: commands it is deaf
// to or rejects, a dropped line, an answer count after which the line drops, and line noise. Emulator thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace devsim {

class FaultSwitches {
public:
    explicit FaultSwitches(std::uint32_t seed) : random_(seed) {}

    // Lines starting with `prefix` get no reaction at all, not even the echo.
    void ignore(const std::string& prefix) { ignored_.insert(prefix); }
    void stopIgnoring(const std::string& prefix) { ignored_.erase(prefix); }
    bool ignores(const std::string& line) const { return MatchesAny(ignored_, line); }

    // Lines starting with `prefix` are echoed and refused.
    void reject(const std::string& prefix) { rejected_.insert(prefix); }
    void stopRejecting(const std::string& prefix) { rejected_.erase(prefix); }
    bool rejects(const std::string& line) const { return MatchesAny(rejected_, line); }

    // The echo of lines starting with `prefix` comes with one byte changed, for every such line or
    // for the next `times` of them.
    void garbleEcho(const std::string& prefix, std::optional<std::uint64_t> times)
    {
        garbledEchoes_[prefix] = times;
    }
    // Applies a pending garble to the echo of `line`; true when it did.
    bool garbleEchoOf(const std::string& line, std::string& echo);

    // A dropped line carries nothing from the device until it is revived.
    void drop() { dropped_ = true; }
    void revive() { dropped_ = false; }
    bool dropped() const { return dropped_; }

    // After `answers` more answered commands the line drops, once.
    void dropAfter(std::uint64_t answers) { answersLeft_ = answers; }
    // Counts one answered command; true when this answer is the last before the drop.
    bool countAnswer();

    // The values answered to lines starting with `prefix` (always, or the next `times` of them) arrive
    // with one character turned into "k": a garble no value reader may take for data.
    void garbleValue(const std::string& prefix, std::optional<std::uint64_t> times) { garbledValues_[prefix] = times; }
    // Applies a pending garble to the value answered to `line`; true when it did.
    bool garbleValueOf(const std::string& line, std::string& value);

    // The values answered to lines starting with `prefix` (always, or the next `times` of them) arrive
    // with their last digit changed into another digit of its kind: a garble that keeps the value's
    // form, which only a second read can tell from the device's own value.
    void misread(const std::string& prefix, std::optional<std::uint64_t> times) { misreadValues_[prefix] = times; }
    // Applies a pending misreading to the value answered to `line`; true when it did.
    bool misreadOf(const std::string& line, std::string& value);

    // Writes ("CMD=VALUE") of lines starting with `prefix` are echoed as sent but stored with the
    // value's last digit changed: a value the panel took wrongly, which only reading it back reveals.
    void storeDifferently(const std::string& prefix) { storedDifferently_.insert(prefix); }
    // The line the device acts on in place of `line`; true when it was altered.
    bool alterStoredOf(const std::string& line, std::string& stored) const;

    // Each byte is replaced by a different random byte with probability `rate` (0 to 1).
    void setCorruptionRate(double rate) { corruptionRate_ = rate; }
    void corrupt(std::string& bytes);

private:
    static bool MatchesAny(const std::set<std::string>& prefixes, const std::string& line);

    std::set<std::string> ignored_;
    std::set<std::string> rejected_;
    std::set<std::string> storedDifferently_;
    std::map<std::string, std::optional<std::uint64_t>> garbledValues_;
    std::map<std::string, std::optional<std::uint64_t>> garbledEchoes_;
    std::map<std::string, std::optional<std::uint64_t>> misreadValues_;
    bool dropped_ = false;
    std::optional<std::uint64_t> answersLeft_;
    double corruptionRate_ = 0.0;
    std::mt19937 random_;
};

} // namespace devsim
