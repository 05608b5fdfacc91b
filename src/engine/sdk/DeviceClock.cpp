// The device wall clock with a test override, and local-calendar arithmetic.
#include "engine/sdk/DeviceClock.h"

#include <ctime>
#include <mutex>
#include <optional>

#include <fmt/format.h>

namespace engine::sdk {
namespace {
std::mutex g_mutex;
std::optional<WallTime> g_fixed;
// The simulated clock: where it started on the wall and steady clocks, and how far it moved.
// Leaving it keeps its place, so the next headless run of the process goes on from there.
bool g_simulated = false, g_simulatedAnchored = false;
WallTime g_simulatedWallStart;
std::chrono::steady_clock::time_point g_simulatedSteadyStart;
std::chrono::nanoseconds g_simulatedElapsed{0};

std::tm LocalFields(WallTime t) {
    std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    return tm;
}

WallTime FromFields(std::tm tm) {
    tm.tm_isdst = -1;  // let the calendar decide whether daylight saving applies that day
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}
}  // namespace

WallTime DeviceClock::Now() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_fixed) return *g_fixed;
    if (g_simulated)
        return g_simulatedWallStart +
               std::chrono::duration_cast<WallTime::duration>(g_simulatedElapsed);
    return std::chrono::system_clock::now();
}

void DeviceClock::FollowSimulatedTime() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_simulated = true;
    if (g_simulatedAnchored) return;
    g_simulatedAnchored = true;
    g_simulatedWallStart = std::chrono::system_clock::now();
    g_simulatedSteadyStart = std::chrono::steady_clock::now();
    g_simulatedElapsed = {};
}

bool DeviceClock::followsSimulatedTime() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_simulated;
}

void DeviceClock::AdvanceSimulated(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_simulatedAnchored) return;  // between two runs it moves too (the app was closed)
    g_simulatedElapsed += std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds));
}

std::chrono::steady_clock::time_point DeviceClock::Steady() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_simulated)
        return g_simulatedSteadyStart +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(g_simulatedElapsed);
    return std::chrono::steady_clock::now();
}

void DeviceClock::SetForTests(WallTime t) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed = t;
}

void DeviceClock::AdvanceForTests(std::chrono::milliseconds by) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed = (g_fixed ? *g_fixed : std::chrono::system_clock::now()) + by;
}

void DeviceClock::UseSystemClock() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed.reset();
    g_simulated = false;
}

WallTime DeviceClock::StartOfLocalDay(WallTime t) {
    return LocalDatePlus(t, 0, 0, 0);
}

WallTime DeviceClock::LocalDatePlus(WallTime t, int days, int hours, int minutes) {
    std::tm tm = LocalFields(t);
    tm.tm_mday += days;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = 0;
    return FromFields(tm);
}

std::string DeviceClock::FormatLocal(WallTime t) {
    std::tm tm = LocalFields(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string DeviceClock::FormatUtc(WallTime t) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                       ms < 0 ? ms + 1000 : ms);
}

WallTime DeviceClock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return FromFields(tm);
}

}  // namespace engine::sdk
