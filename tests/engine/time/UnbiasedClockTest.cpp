// The unbiased clock: device clock changes during a run and between runs, and the stored form.
#include "engine/time/UnbiasedClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../storage/TempFolder.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class UnbiasedClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::SetOverride(tmp.path());
        Prefs::ResetForTests();
        StartRun();
    }
    void TearDown() override {
        UnbiasedClock::Reset();
        Prefs::ResetForTests();
        DataFolder::Reset();
    }
    // A new run: the clock starts again from the device's time and the stored value.
    void StartRun() {
        UnbiasedClock::SetSourcesForTests([this] { return wall; }, [this] { return steady; });
    }
    static UnbiasedClock::TimePoint Date(int y, int m, int d, int h = 12) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        return std::chrono::system_clock::from_time_t(timegm(&t));
    }

    engine::testing::TempFolder tmp;
    UnbiasedClock::TimePoint wall = Date(2026, 3, 10);
    std::chrono::steady_clock::time_point steady{};
};

TEST_F(UnbiasedClockTest, DeviceClockChangesDuringARunAreIgnored) {
    UnbiasedClock::TimePoint start = UnbiasedClock::Now();
    EXPECT_EQ(start, wall);
    wall -= 48h;  // the player sets the device two days back...
    steady += 10s;
    EXPECT_EQ(UnbiasedClock::Now(), start + 10s);
    wall += 30 * 24h;  // ...then a month ahead
    steady += 5s;
    EXPECT_EQ(UnbiasedClock::Now(), start + 15s);
}

TEST_F(UnbiasedClockTest, ClockSetBackBetweenRunsDoesNotMoveTheDateBack) {
    UnbiasedClock::TimePoint first = UnbiasedClock::Now();
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForTests();
    wall = first - 72h;
    StartRun();
    EXPECT_EQ(UnbiasedClock::Now(), first);
    // A later device time is taken as it is.
    Prefs::ResetForTests();
    wall = first + 24h;
    StartRun();
    EXPECT_EQ(UnbiasedClock::Now(), first + 24h);
}

TEST_F(UnbiasedClockTest, DamagedStoredValueFallsBackToTheDevice) {
    Prefs::SetString(UnbiasedClock::kPrefsKey, "not a date");
    StartRun();
    EXPECT_EQ(UnbiasedClock::Now(), wall);
}

TEST_F(UnbiasedClockTest, StoredFormRoundTripsAndRefusesNonsense) {
    UnbiasedClock::TimePoint t = Date(2027, 1, 31, 23) + 123ms;
    UnbiasedClock::TimePoint back;
    ASSERT_TRUE(UnbiasedClock::FromBinaryText(UnbiasedClock::ToBinaryText(t), back));
    EXPECT_EQ(back, t);
    // 1970-01-01 is 621355968000000000 ticks after 0001-01-01; bit 62 marks the time as UTC.
    EXPECT_EQ(UnbiasedClock::ToBinaryText(UnbiasedClock::TimePoint{}), "5233041986427387904");
    for (const char* bad : {"", "0", "-5", "12x", "18446744073709551615"})
        EXPECT_FALSE(UnbiasedClock::FromBinaryText(bad, back)) << bad;
}

TEST_F(UnbiasedClockTest, DateKeyIsLocalMonthDayYear) {
    const char* saved = std::getenv("TZ");
    std::string savedTz = saved ? saved : "";
    setenv("TZ", "ICT-7", 1);  // UTC+7: 20:00 UTC is already the next local day
    tzset();
    std::string key = UnbiasedClock::LocalDateKey(Date(2026, 12, 31, 20));
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(key, "01/01/2027");
}

}  // namespace
