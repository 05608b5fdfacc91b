// The headless audio output: frame counts that follow real time exactly, stalls and capture.
#include "engine/backend/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HeadlessAudio, TakesRealTimeTimesTheRateAndCarriesFractions) {
    HeadlessAudio out(44100);
    long total = 0;
    for (int i = 0; i < 600; ++i) {
        const int n = out.FramesToMix(1.0 / 60.0);
        EXPECT_EQ(n, 735);
        total += n;
    }
    EXPECT_EQ(total, 441000);
    HeadlessAudio odd(1000);
    total = 0;
    for (int i = 0; i < 3000; ++i)
        total += odd.FramesToMix(1.0 / 60.0);  // 16.67 frames each
    EXPECT_EQ(total, 50000);
}

TEST(HeadlessAudio, AStalledOutputTakesNothingAndCaptureKeepsWhatIsSubmitted) {
    HeadlessAudio out;
    out.SetStalled(true);
    EXPECT_EQ(out.FramesToMix(1.0), 0);
    out.SetStalled(false);
    EXPECT_EQ(out.FramesToMix(0.01), 441);
    EXPECT_FALSE(out.wantsSamples());
    const float frames[4] = {0.1f, -0.6f, 0.3f, 0.2f};
    out.Submit(frames, 2);
    EXPECT_TRUE(out.captured().empty());
    out.SetCapture(true);
    out.Submit(frames, 2);
    EXPECT_EQ(out.captured().size(), 4u);
    EXPECT_FLOAT_EQ(out.peak(), 0.6f);
}

}  // namespace
}  // namespace engine
