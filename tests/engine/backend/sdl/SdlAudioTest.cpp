// SDL audio output: the queue fill target, a real device on SDL's dummy audio driver, and the
// single warning when there is none.
#if PW_HAVE_SDL
#include "engine/backend/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(SdlAudioQueue, FillsUpToTheLatencyOrOneAndAHalfFrames) {
    struct Case {
        int queued;
        double dt;
        int want;
    } cases[] = {
        {0, 1.0 / 60, 2205},    // 50 ms at 44100 Hz covers a 60 Hz frame
        {2000, 1.0 / 60, 205},  // topped up
        {5000, 1.0 / 60, 0},    // more than enough queued
        {0, 0.1, 6615},         // a slow frame: 150 ms
        {0, 5.0, 8820},         // a stall is capped at 200 ms
        {-3, 0.0, 2205},        // nonsense inputs are treated as empty and zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlAudio::FramesToQueue(c.queued, 44100, c.dt), c.want)
            << c.queued << " queued, " << c.dt << " s";
}

TEST(SdlAudioDevice, OpensOnTheDummyDriverAndQueuesWhatIsSubmitted) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto out = SdlAudio::Open();
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->WaitUntilOpened());
    EXPECT_TRUE(out->wantsSamples());
    EXPECT_GT(out->sampleRate(), 0);
    const int first = out->FramesToMix(1.0 / 60);
    EXPECT_GT(first, 0);
    std::vector<float> silence(2 * static_cast<size_t>(first), 0.0f);
    out->Submit(silence.data(), first);
    // The device may already have taken a buffer, but not all that was queued.
    EXPECT_LT(out->FramesToMix(1.0 / 60), first);
    out.reset();
    unsetenv("SDL_AUDIODRIVER");
}

// No usable sound output: one warning, no error, and the game carries on without a device.
TEST(SdlAudioDevice, WithoutADeviceOneWarningAndNoError) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    auto out = SdlAudio::Open();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->WaitUntilOpened());
    unsetenv("SDL_AUDIODRIVER");
    // Silent from then on, at the pace of real time like the null output.
    EXPECT_FALSE(out->wantsSamples());
    EXPECT_EQ(out->FramesToMix(1.0), out->sampleRate());
    int warnings = 0, errors = 0;
    for (const LogLine& l : log.lines()) {
        warnings += l.level == LogLevel::Warning;
        errors += l.level == LogLevel::Error;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "goes on silent"));
}

}  // namespace
}  // namespace engine
#endif
