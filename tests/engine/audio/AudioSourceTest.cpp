// Sound sources in a world: positions that follow real time, clip ends, loops, pause, seeking,
// one-shots, a stalled output, the clip field and leaving the scene.
#include "../storage/TempFolder.h"
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// A constant mono clip of `seconds` at 22050 Hz.
std::shared_ptr<AudioClip> Tone(float seconds, float value = 0.5f, std::string name = "tone") {
    return AudioClip::FromSamples(std::move(name), 1, 22050,
                                  std::vector<float>(static_cast<size_t>(seconds * 22050), value));
}

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSource* NewSource(std::shared_ptr<AudioClip> clip) {
        auto* go = GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    World world;
};

TEST_F(AudioSourceTest, PositionFollowsRealTimeAtThePitchAndIgnoresTheGameTimeScale) {
    struct Case {
        float pitch, timeScale, want;
    } cases[] = {{1, 1, 1.0f}, {2, 1, 2.0f}, {0.5f, 1, 0.5f}, {1, 0, 1.0f}, {0, 1, 0.0f}};
    for (const Case& c : cases) {
        AudioSource* s = NewSource(Tone(5));
        s->SetPitch(c.pitch);
        world.SetTimeScale(c.timeScale);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        world.Run(60);
        EXPECT_NEAR(s->time(), c.want, 1.0 / 22050) << "pitch " << c.pitch;
        Destroy(s->gameObject());
    }
}

TEST_F(AudioSourceTest, AClipThatEndsStopsAndRewindsWhileALoopWrapsAround) {
    AudioSource* once = NewSource(Tone(0.5f));
    AudioSource* looped = NewSource(Tone(0.5f));
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    world.RunFor(0.45);
    EXPECT_TRUE(once->isPlaying());
    world.RunFor(0.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.05f, 1e-3);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionPlayRestartsAndASeekOnAStoppedSourceIsKept) {
    AudioSource* s = NewSource(Tone(5));
    s->Play();
    world.RunFor(1.0);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    world.RunFor(1.0);
    EXPECT_NEAR(s->time(), 1.0f, 1e-3);
    s->UnPause();
    world.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.5f, 1e-3);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->Stop();
    s->SetTime(2.0f);
    s->Play();
    world.RunFor(0.5);
    EXPECT_NEAR(s->time(), 2.5f, 1e-3);
    // UnPause does not start a source that was never started.
    AudioSource* idle = NewSource(Tone(1));
    idle->UnPause();
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipStartsNothing) {
    AudioSource* s = NewSource(nullptr);
    s->Play();
    world.Run(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsSoundAtOnceLeaveTheClipAloneAndEndAfterTheirLength) {
    AudioSource* s = NewSource(nullptr);
    auto clap = Tone(0.3f);
    s->PlayOneShot(clap);
    s->PlayOneShot(clap, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_EQ(s->oneShotCount(), 2);
    world.RunFor(0.25);
    EXPECT_TRUE(s->isPlaying());
    world.RunFor(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);

    s->PlayOneShot(clap);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "null AudioClip"));
}

TEST_F(AudioSourceTest, AStalledOutputKeepsPositionsStillThoughTheSourcePlays) {
    auto out = std::make_unique<HeadlessAudio>();
    HeadlessAudio* headless = out.get();
    AudioSystem::Install(world, std::move(out));
    AudioSource* s = NewSource(Tone(5));
    headless->SetStalled(true);
    s->Play();
    world.RunFor(1.0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    headless->SetStalled(false);
    world.RunFor(0.5);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3);
}

TEST_F(AudioSourceTest, InstallingAnotherOutputKeepsTheSourcesPlaying) {
    AudioSource* s = NewSource(Tone(5));
    s->Play();
    world.RunFor(0.5);
    auto out = std::make_unique<HeadlessAudio>(48000);
    HeadlessAudio* replacement = out.get();
    replacement->SetCapture(true);
    AudioSystem::Install(world, std::move(out));
    world.RunFor(0.5);
    EXPECT_NEAR(s->time(), 1.0f, 1e-3);
    EXPECT_EQ(replacement->captured().size(), 2u * 24000u);
    EXPECT_NEAR(replacement->peak(), 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, LeavingTheSceneSilencesAndUnregistersTheSource) {
    AudioSource* s = NewSource(Tone(5));
    s->Play();
    world.Step();
    EXPECT_EQ(AudioSystem::Current().sources().size(), 1u);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(AudioSystem::Current().sources().empty());
    s->gameObject()->SetActive(true);
    EXPECT_EQ(AudioSystem::Current().playingCount(), 0);
    Destroy(s->gameObject());
    world.Step();
    EXPECT_TRUE(AudioSystem::Current().sources().empty());
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClampedToTheirRanges) {
    AudioSource* s = NewSource(Tone(1));
    s->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    s->SetPitch(10);
    EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
    s->SetPitch(-2);
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
}

TEST(AudioSourceClipField, TheClipIdIsLoadedOnCreationAndAMissingOneIsNamed) {
    const auto saved = Content::Root();
    engine::testing::TempFolder tmp;
    const auto root = tmp.path();
    std::filesystem::create_directories(root / "tracks");
    {
        // 0.25 s of 16-bit mono silence at 8000 Hz.
        std::ofstream f(root / "tracks/theme.wav", std::ios::binary);
        const std::uint32_t data = 4000;
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f << "RIFF";
        u32(36 + data);
        f << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        f << "data";
        u32(data);
        f << std::string(data, '\0');
    }
    Content::SetRoot(root);
    {
        World world;
        LogCapture log;
        auto* go = GameObject::Create("Music");
        go->SetActive(false);
        auto* good = go->AddComponent<AudioSource>();
        good->clipId = ContentId{"tracks/theme"};
        auto* bad = go->AddComponent<AudioSource>();
        bad->clipId = ContentId{"tracks/nothing"};
        go->SetActive(true);
        ASSERT_NE(good->clip(), nullptr);
        EXPECT_EQ(good->clip()->name, "theme");
        EXPECT_FLOAT_EQ(good->clip()->length(), 0.25f);
        EXPECT_EQ(bad->clip(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Music: no audio clip 'tracks/nothing'"));
    }
    Content::SetRoot(saved);
}

TEST(AudioClipUnload, KeepsTheLengthAndPlaysSilence) {
    World world;
    auto clip = Tone(1.0f);
    clip->UnloadAudioData();
    EXPECT_FALSE(clip->loaded());
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    world.RunFor(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3);
}

}  // namespace
}  // namespace engine
