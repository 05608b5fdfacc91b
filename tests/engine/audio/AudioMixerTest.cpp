// The mixer: channel mapping, gain, resampling, clip ends, loops and the limiter.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {

TEST(AudioMixerVoice, MapsChannelsToStereoAndAppliesTheGain) {
    struct Case {
        int channels;
        std::vector<float> frame;  // one input frame, repeated
        float wantL, wantR;
    } cases[] = {
        {1, {0.4f}, 0.2f, 0.2f},
        {2, {0.4f, -0.8f}, 0.2f, -0.4f},
        {4, {0.4f, -0.8f, 1.0f, 1.0f}, 0.2f, -0.4f},  // extra channels are not heard
    };
    for (const Case& c : cases) {
        std::vector<float> samples;
        for (int i = 0; i < 100; ++i)
            samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        AudioVoice v{AudioClip::FromSamples("c", c.channels, 1000, samples)};
        float out[8] = {0.1f, 0.1f};  // adds to what is there
        EXPECT_TRUE(AudioMixer::RenderVoice(v, false, 0.5f, 1.0f, out, 4, 1000));
        EXPECT_FLOAT_EQ(out[0], 0.1f + c.wantL) << c.channels << " channels";
        EXPECT_FLOAT_EQ(out[1], 0.1f + c.wantR) << c.channels << " channels";
        EXPECT_FLOAT_EQ(out[7], c.wantR);
        EXPECT_DOUBLE_EQ(v.frame, 4.0);
    }
}

// A 16-bit stereo WAV of `frames` frames: left counts up, right is its negative.
std::vector<unsigned char> StereoWav(int frames) {
    std::vector<unsigned char> b;
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(2), u32(1000), u32(4000), u16(4), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (int i = 0; i < frames; ++i) {
        u16(static_cast<std::uint16_t>(i * 100));
        u16(static_cast<std::uint16_t>(-i * 100));
    }
    return b;
}

TEST(AudioMixerVoice, AReadClipIsDecodedWhenFirstHeardAndSoundsAsADecodedOne) {
    std::string error;
    auto read = AudioClip::ReadWav(StereoWav(50), "w", error);
    auto decoded = AudioClip::DecodeWav(StereoWav(50), "w", error);
    ASSERT_TRUE(read && decoded) << error;
    EXPECT_FALSE(read->decoded());
    EXPECT_EQ(read->sampleFrames(), 50);
    EXPECT_FLOAT_EQ(read->length(), 0.05f);

    // Played silently (no output, as headless, or at zero gain) it stays in the file's form.
    AudioVoice silent{read};
    EXPECT_TRUE(AudioMixer::RenderVoice(silent, false, 1.0f, 1.0f, nullptr, 10, 1000));
    float ignored[20] = {};
    EXPECT_TRUE(AudioMixer::RenderVoice(silent, false, 0.0f, 1.0f, ignored, 10, 1000));
    EXPECT_FALSE(read->decoded());
    EXPECT_DOUBLE_EQ(silent.frame, 20.0);

    AudioVoice heard{read}, reference{decoded};
    float a[40] = {}, b[40] = {};
    EXPECT_TRUE(AudioMixer::RenderVoice(heard, false, 1.0f, 1.0f, a, 20, 1000));
    EXPECT_TRUE(AudioMixer::RenderVoice(reference, false, 1.0f, 1.0f, b, 20, 1000));
    EXPECT_TRUE(read->decoded());
    EXPECT_EQ(read->samples, decoded->samples);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_FLOAT_EQ(a[2 * 5], 500.0f / 32768.0f);
    EXPECT_FLOAT_EQ(a[2 * 5 + 1], -500.0f / 32768.0f);

    // Unloading drops whichever form the samples are in.
    auto unloaded = AudioClip::ReadWav(StereoWav(50), "w", error);
    unloaded->UnloadAudioData();
    EXPECT_FALSE(unloaded->loaded());
    EXPECT_EQ(unloaded->sampleFrames(), 50);
    EXPECT_TRUE(unloaded->decoded());
}

TEST(AudioMixerVoice, ResamplesByInterpolatingBetweenFrames) {
    // 0, 1, 2, 3 ... at 500 Hz played at 1000 Hz: every second output frame is a midpoint.
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i)
        ramp.push_back(static_cast<float>(i) / 10);
    AudioVoice v{AudioClip::FromSamples("ramp", 1, 500, ramp)};
    float out[8] = {};
    AudioMixer::RenderVoice(v, false, 1.0f, 1.0f, out, 4, 1000);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.05f);
    EXPECT_FLOAT_EQ(out[4], 0.1f);
    EXPECT_FLOAT_EQ(out[6], 0.15f);
    EXPECT_DOUBLE_EQ(v.frame, 2.0);
    // Pitch 2 at the same rates reads one input frame per output frame.
    AudioVoice fast{v.clip};
    float out2[8] = {};
    AudioMixer::RenderVoice(fast, false, 1.0f, 2.0f, out2, 4, 1000);
    EXPECT_FLOAT_EQ(out2[6], 0.3f);
}

TEST(AudioMixerVoice, AVoiceThatEndsLeavesTheRestOfTheBufferAndALoopWrapsToTheStart) {
    auto clip = AudioClip::FromSamples("three", 1, 1000, {0.25f, 0.5f, 0.75f});
    AudioVoice once{clip};
    float out[10] = {};
    EXPECT_FALSE(AudioMixer::RenderVoice(once, false, 1.0f, 1.0f, out, 5, 1000));
    EXPECT_FLOAT_EQ(out[4], 0.75f);
    EXPECT_FLOAT_EQ(out[6], 0.0f);
    EXPECT_FLOAT_EQ(out[8], 0.0f);

    AudioVoice looped{clip};
    float out2[10] = {};
    EXPECT_TRUE(AudioMixer::RenderVoice(looped, true, 1.0f, 1.0f, out2, 5, 1000));
    EXPECT_FLOAT_EQ(out2[6], 0.25f);
    EXPECT_FLOAT_EQ(out2[8], 0.5f);
    EXPECT_DOUBLE_EQ(looped.frame, 2.0);

    // Advancing without a buffer lands on the same positions.
    AudioVoice silent{clip};
    EXPECT_TRUE(AudioMixer::RenderVoice(silent, true, 1.0f, 1.0f, nullptr, 5, 1000));
    EXPECT_DOUBLE_EQ(silent.frame, 2.0);
    AudioVoice silentOnce{clip};
    EXPECT_FALSE(AudioMixer::RenderVoice(silentOnce, false, 1.0f, 1.0f, nullptr, 5, 1000));
}

TEST(AudioMixerLimit, IsTransparentBelowTheKneeAndNeverReachesFullScale) {
    EXPECT_FLOAT_EQ(AudioMixer::Limit(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(AudioMixer::Limit(-0.75f), -0.75f);
    float previous = 0.75f;
    for (float x : {0.8f, 1.0f, 2.0f, 10.0f}) {
        const float y = AudioMixer::Limit(x);
        EXPECT_GT(y, previous) << x;
        EXPECT_LE(y, 1.0f) << x;
        EXPECT_FLOAT_EQ(AudioMixer::Limit(-x), -y);
        previous = y;
    }
}

TEST(AudioMixerMix, TenLoudSourcesStayInsideFullScaleAndQuietOnesAddUp) {
    World world;
    auto loud = AudioClip::FromSamples("loud", 1, 1000, std::vector<float>(100, 1.0f));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 10; ++i) {
        auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->PlayOneShot(loud);
        sources.push_back(s);
    }
    std::vector<float> out(20, 5.0f);  // overwritten, not added to
    AudioMixer::Mix(sources, out.data(), 10, 1000, 1.0f);
    for (float v : out) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GT(v, 0.99f);
    }
    for (auto* s : sources)
        s->Stop();
    sources[0]->SetVolume(0.2f);
    sources[1]->SetVolume(0.3f);
    sources[1]->SetMute(true);
    sources[2]->SetVolume(0.1f);
    sources[2]->gameObject()->SetActive(false);  // inactive sources are not mixed
    for (int i = 0; i < 3; ++i)
        sources[static_cast<size_t>(i)]->PlayOneShot(loud);
    AudioMixer::Mix(sources, out.data(), 10, 1000, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
}

}  // namespace
}  // namespace engine
