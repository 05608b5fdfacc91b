// The unbiased clock: today's date and time as the player cannot bend it by changing the device
// clock during a run.
//
// At its first use in a run the clock takes the device's time, but never earlier than the last
// time it handed out in an earlier run (kept in the preferences under "unbiasedTimer"), so setting
// the device clock back between runs does not move the date back. From then on it advances with
// the monotonic clock only, so changing the device clock while the game runs neither moves it
// backwards nor jumps it forward. Times are UTC; the date helpers use the local time zone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class UnbiasedClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr const char* kPrefsKey = "unbiasedTimer";

    // The current unbiased time. Each call also records it under "unbiasedTimer" (written to
    // the preferences file with the other preferences).
    static TimePoint Now();

    // Dates stored as text: 100-nanosecond ticks since 0001-01-01 UTC with the UTC kind flag,
    // in decimal. FromBinaryText refuses zero, text that is not such a number, and dates the
    // system clock cannot hold.
    static std::string ToBinaryText(TimePoint t);
    static bool FromBinaryText(const std::string& text, TimePoint& out);

    // The local date of `t` as "MM/dd/yyyy".
    static std::string LocalDateKey(TimePoint t);

    // For tests: the device's wall clock and the monotonic clock the unbiased clock reads, and
    // forgetting the start of the run.
    static void SetSourcesForTests(std::function<TimePoint()> wall,
                                   std::function<std::chrono::steady_clock::time_point()> steady);
    static void Reset();
};

}  // namespace engine
