// The unbiased clock: device time at the start of a run, never before the last time handed out,
// then monotonic time.
#include "engine/time/UnbiasedClock.h"

#include <charconv>
#include <ctime>
#include <limits>

#include "engine/core/ProcessInfo.h"
#include "engine/core/World.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/storage/Prefs.h"

namespace engine {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::uint64_t kKindUtc = 1ull << 62;
constexpr std::uint64_t kTicksMask = (1ull << 62) - 1;

struct State {
    std::function<UnbiasedClock::TimePoint()> wall;
    std::function<std::chrono::steady_clock::time_point()> steady;
    bool started = false;
    UnbiasedClock::TimePoint start;
    std::chrono::steady_clock::time_point steadyStart;
    bool resetRegistered = false;
};

State& S() {
    static State s;
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        RegisterStaticReset(&UnbiasedClock::Reset);
    }
    return s;
}

// The device's clock and its monotonic partner: on a headless run both follow the simulated
// time, so the date moves with the frames there.
UnbiasedClock::TimePoint Wall(const State& s) {
    return s.wall ? s.wall() : sdk::DeviceClock::Now();
}

std::chrono::steady_clock::time_point Steady(const State& s) {
    return s.steady ? s.steady() : sdk::DeviceClock::Steady();
}

}  // namespace

UnbiasedClock::TimePoint UnbiasedClock::Now() {
    State& s = S();
    if (!s.started) {
        s.started = true;
        s.start = Wall(s);
        TimePoint last;
        if (FromBinaryText(Prefs::GetString(kPrefsKey), last) && last > s.start) s.start = last;
        s.steadyStart = Steady(s);
    }
    auto elapsed = Steady(s) - s.steadyStart;
    if (elapsed.count() < 0) elapsed = {};
    TimePoint now =
        s.start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    Prefs::SetString(kPrefsKey, ToBinaryText(now));
    return now;
}

std::string UnbiasedClock::ToBinaryText(TimePoint t) {
    std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + kUnixEpochTicks;
    if (ticks < 0) ticks = 0;
    return std::to_string(static_cast<std::uint64_t>(ticks) | kKindUtc);
}

bool UnbiasedClock::FromBinaryText(const std::string& text, TimePoint& out) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return false;
    auto ticks = static_cast<std::int64_t>(value & kTicksMask) - kUnixEpochTicks;
    // The system clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 100 / 2;
    if (ticks > kLimit || ticks < -kLimit) return false;
    out = TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(ticks)));
    return true;
}

std::string UnbiasedClock::LocalDateKey(TimePoint t) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    const std::tm local = LocalCalendarTime(seconds);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y", &local);
    return buffer;
}

void UnbiasedClock::SetSourcesForTests(
    std::function<TimePoint()> wall,
    std::function<std::chrono::steady_clock::time_point()> steady) {
    State& s = S();
    s.wall = std::move(wall);
    s.steady = std::move(steady);
    s.started = false;
}

void UnbiasedClock::Reset() {
    State& s = S();
    s.started = false;
    s.wall = nullptr;
    s.steady = nullptr;
}

}  // namespace engine
