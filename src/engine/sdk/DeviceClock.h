// The device's wall clock (local time zone), which tests may hold still and move by hand.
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
    static void UseSystemClock();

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
