// The device's wall clock (local time zone), which tests may hold still and move by hand.
//
// A headless run has no device of its own: its clock starts at the real time and then moves
// only with the simulated frames (the back-end advances it by each frame's real-time step), so
// the dates, intervals and event times of a run do not depend on how fast the machine runs it.
#pragma once

#include <chrono>
#include <string>

namespace engine::sdk {

using WallTime = std::chrono::system_clock::time_point;

class DeviceClock {
  public:
    static WallTime Now();
    // Holds the clock at `t` until moved again or released.
    static void SetForTests(WallTime t);
    static void AdvanceForTests(std::chrono::milliseconds by);
    // Releases a held test time and stops following the simulated time.
    static void UseSystemClock();
    // The clock follows the simulated time, from the real time at the first call of the process
    // on; after UseSystemClock a later call goes on where it stopped, so a restarted run does not
    // go back in time. A held test time still wins.
    static void FollowSimulatedTime();
    static bool followsSimulatedTime();
    // Moves the simulated clock on by `seconds` of real time (frames, or a pause between runs).
    static void AdvanceSimulated(double seconds);
    // The monotonic clock that goes with Now(): steady time, or the simulated time.
    static std::chrono::steady_clock::time_point Steady();

    // Local midnight at the start of the day holding `t`, in the process's time zone.
    static WallTime StartOfLocalDay(WallTime t);
    // `t`'s local calendar date plus days, at the given local time of day (the calendar decides,
    // so a daylight-saving change in between does not move the wall-clock hour).
    static WallTime LocalDatePlus(WallTime t, int days, int hours, int minutes);
    // "2026-12-25 08:00:00" in local time.
    static std::string FormatLocal(WallTime t);
    // "2026-12-25T08:00:00.000Z".
    static std::string FormatUtc(WallTime t);
    // Local wall time built from calendar fields (month 1-12).
    static WallTime FromLocal(int year, int month, int day, int hour, int minute, int second);
};

}  // namespace engine::sdk
