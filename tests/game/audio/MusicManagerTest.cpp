// The music player: the start-up watchdog and its two failures, the delayed start, fades that
// follow the music switch (also across a restart), pause and resume, stop, pitch, clip changes
// with their listeners, and loading tracks.
#include "game/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <chrono>

#include <thread>

#include "AudioTestScene.h"
#include "game/audio/VibrateManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/tween/Tween.h"

using namespace audio_test;
using engine::AudioSource;
using engine::LogCapture;
using engine::World;

namespace {

class MusicManagerTest : public AudioTest {};

TEST_F(MusicManagerTest, AConfirmedStartFadesInToMaxVolumeHalfASecondAfterThePositionMoves) {
    World world;
    LogCapture log;
    MusicManager* music = MakeMusic(MakeSwitch("Music", true));
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    ASSERT_EQ(source, music->audioSourceReal.get());
    std::vector<bool> results;
    MusicManager::Play([&](bool ok) { results.push_back(ok); }, 0, true, 0.5f, 0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(results.empty());

    world.Step();  // the first mixed frame moves the position past 0
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(engine::Tweens::CountById("AudioSourceReal"), 1);
    world.Run(28);  // 29 frames of the 30 of the fade
    EXPECT_GT(source->volume(), 0.7f);
    EXPECT_LT(source->volume(), 0.75f);
    world.Step();
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_EQ(engine::Tweens::CountById("AudioSourceReal"), 0);
    EXPECT_FALSE(log.Contains("failed"));
}

TEST_F(MusicManagerTest, TheWatchdogGivesUpAfterFiveSecondsOfEachPhase) {
    struct Case {
        const char* what;
        bool clip;
        bool stalled;
        float latency;
        const char* line;
    } cases[] = {
        {"the source never starts", false, false, 0, "Play Music failed!"},
        {"the device takes nothing", true, true, 0, "Play Music -> wait latency failed!"},
        {"the latency is out of reach", true, false, 10, "Play Music -> wait latency failed!"},
    };
    for (const Case& c : cases) {
        World world;
        auto out = std::make_unique<engine::HeadlessAudio>();
        out->SetStalled(c.stalled);
        engine::AudioSystem::Install(world, std::move(out));
        MakeMusic(MakeSwitch("Music", true), c.clip ? Tone(30) : nullptr);
        MusicManager::SetLatency(c.latency);
        world.Step();
        LogCapture log;
        std::vector<bool> results;
        MusicManager::Play([&](bool ok) { results.push_back(ok); }, 0, true, 0.5f, 0);
        world.RunFor(4.9);
        EXPECT_TRUE(results.empty()) << c.what;
        world.RunFor(0.2);
        EXPECT_EQ(results, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(log.Count("Play Music"), 1) << c.what;
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
        world.RunFor(1);
        EXPECT_FLOAT_EQ(MusicManager::AudioSourceReal()->volume(), 0.0f) << c.what;
    }
}

// Each phase has its own five seconds: a source that takes 3 s to start still has the whole
// second phase for its position to pass the latency.
TEST_F(MusicManagerTest, TheSecondPhaseOfTheWatchdogStartsItsOwnFiveSeconds) {
    World world;
    LogCapture log;
    MakeMusic(MakeSwitch("Music", true), nullptr);
    MusicManager::SetLatency(3);
    world.Step();
    std::vector<bool> results;
    MusicManager::Play([&](bool ok) { results.push_back(ok); }, 0, true, 0.5f, 0);
    world.RunFor(3);
    AudioSource* source = MusicManager::AudioSourceReal();
    source->SetClip(Tone(30));
    source->Play();  // the first phase ends after 3 s
    world.RunFor(2.5);
    EXPECT_TRUE(results.empty());  // 5.5 s in all, 2.5 s of the second phase
    EXPECT_FALSE(log.Contains("failed"));
    world.RunFor(1.0);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(MusicManagerTest, TheWatchdogCountsGameTimeAndOnlyTheLatestStartReports) {
    World world;
    MakeMusic(MakeSwitch("Music", true), nullptr);
    world.Step();
    std::vector<std::string> reports;
    MusicManager::Play([&](bool ok) { reports.push_back(ok ? "first ok" : "first failed"); });
    MusicManager::Play([&](bool ok) { reports.push_back(ok ? "second ok" : "second failed"); });
    world.SetTimeScale(0);  // a full-screen advertisement
    world.RunFor(10);
    EXPECT_TRUE(reports.empty());
    world.SetTimeScale(1);
    world.RunFor(5.1);
    EXPECT_EQ(reports, std::vector<std::string>{"second failed"});
}

TEST_F(MusicManagerTest, TheDelayedStartRunsInRealTimeAtThePositionWhateverTheSwitchSays) {
    World world;
    MakeMusic(MakeSwitch("Music", false));
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    std::vector<bool> results;
    MusicManager::Play([&](bool ok) { results.push_back(ok); }, 2.0f, false, 0.5f, 1.0f);
    EXPECT_EQ(engine::Tweens::CountById("AudioSourceReal"), 1);
    world.SetTimeScale(0);
    world.RunFor(0.95);
    EXPECT_FALSE(source->isPlaying());
    world.RunFor(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->loop);
    EXPECT_GE(source->time(), 2.0f);
    EXPECT_LT(source->time(), 2.1f);
    world.Run(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    world.RunFor(1);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);  // the switch is off: no fade-in
}

TEST_F(MusicManagerTest, TheSwitchFadesOutWhilePlayingOnAndFadesBackInAtTheSamePosition) {
    World world;
    UIToggle* sw = MakeSwitch("Music", true);
    MakeMusic(sw);
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    MusicManager::Play();
    world.RunFor(1);
    ASSERT_FLOAT_EQ(source->volume(), 0.75f);

    sw->SetIsOn(false);
    world.RunFor(0.25);
    EXPECT_GT(source->volume(), 0.0f);
    world.RunFor(0.3);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    const float position = source->time();
    world.RunFor(1);
    EXPECT_NEAR(source->time(), position + 1, 1e-3);

    sw->SetIsOn(true);
    world.RunFor(0.125);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    // Switching off in the middle of a fade-in replaces it.
    sw->SetIsOn(false);
    sw->SetIsOn(true);
    sw->SetIsOn(false);
    EXPECT_EQ(engine::Tweens::CountByTarget(source), 1);
    world.RunFor(0.55);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

TEST_F(MusicManagerTest, SwitchingOnDuringAFadeOutStopsTheFadeOut) {
    World world;
    UIToggle* sw = MakeSwitch("Music", true);
    MakeMusic(sw);
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    MusicManager::Play();
    world.RunFor(1);
    sw->SetIsOn(false);
    world.RunFor(0.1);
    EXPECT_LT(source->volume(), 0.75f);
    sw->SetIsOn(true);
    EXPECT_EQ(engine::Tweens::CountByTarget(source), 1);
    world.RunFor(0.2);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    world.RunFor(0.5);  // past the end the fade-out would have had
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
}

TEST_F(MusicManagerTest, MusicSwitchedOffStaysOffAfterARestartAndNothingStarts) {
    {
        World world;
        UIToggle* sw = MakeSwitch("Music", true);
        MakeMusic(sw);
        world.Step();
        MusicManager::Play();
        world.RunFor(1);
        sw->SetIsOn(false);
        world.RunFor(1);
    }
    World world;
    UIToggle* sw = MakeSwitch("Music", true);
    EXPECT_FALSE(sw->isOn());
    MakeMusic(sw);
    world.Step();
    EXPECT_FALSE(sw->toggleOn->activeSelf());
    EXPECT_TRUE(sw->toggleOff->activeSelf());
    EXPECT_FALSE(MusicManager::IsOn());

    bool reported = false;
    MusicManager::Play([&](bool) { reported = true; }, 0, true, 0.5f, 0);  // player data loaded
    world.RunFor(6);
    AudioSource* source = MusicManager::AudioSourceReal();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(reported);
    // Turning it on fades the volume but does not start a source that never started.
    sw->SetIsOn(true);
    world.RunFor(0.125);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MusicManagerTest, PauseKeepsThePositionAndUnPauseResumesWithAFadeFromSilence) {
    World world;
    MakeMusic(MakeSwitch("Music", true));
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    MusicManager::Play();
    world.RunFor(2);
    MusicManager::Pause();  // the level is won
    const float position = source->time();
    world.RunFor(3);
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(source->time(), position);

    MusicManager::UnPause(1);  // the next level starts
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(MusicManager::IsPlaying());
    world.RunFor(0.5);
    EXPECT_GT(source->volume(), 0.0f);
    EXPECT_LT(source->volume(), 0.75f);
    world.RunFor(0.55);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_NEAR(source->time(), position + 1.05f, 1e-3);
}

TEST_F(MusicManagerTest, StopIsImmediateWithoutAFadeOrAtSilenceAndOtherwiseFadesThePitchToo) {
    World world;
    MakeMusic(MakeSwitch("Music", true));
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    int stopped = 0;
    auto count = [&] { ++stopped; };

    source->Play();
    source->SetVolume(0.6f);
    MusicManager::Stop(count, false, 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->SetVolume(0);
    MusicManager::Stop(count, false, 2);
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(source->isPlaying());

    MusicManager::Stop(count, false, 2);  // not playing
    EXPECT_EQ(stopped, 3);

    source->Play();
    source->SetVolume(0.75f);
    MusicManager::Stop(count, true, 1);
    world.RunFor(0.5);
    EXPECT_EQ(stopped, 3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->volume(), 0.75f);
    EXPECT_FLOAT_EQ(source->pitch(), source->volume());
    world.RunFor(0.55);
    EXPECT_EQ(stopped, 4);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
}

TEST_F(MusicManagerTest, SetPitchAtOnceCallsNothingAndOverTimeRunsInRealTime) {
    World world;
    UIToggle* sw = MakeSwitch("Music", true);
    MakeMusic(sw);
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    source->SetVolume(0.5f);
    int done = 0;
    std::vector<float> volumes;
    auto onDone = [&] { ++done; };
    auto onUpdate = [&](float v) { volumes.push_back(v); };

    MusicManager::SetPitch(0.5f, 0, onDone, onUpdate);
    EXPECT_FLOAT_EQ(source->pitch(), 0.5f);
    world.Step();
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(volumes.empty());

    world.SetTimeScale(0);
    MusicManager::SetPitch(1.5f, 1, onDone, onUpdate);
    world.RunFor(1.05);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back(), 0.5f);

    sw->SetIsOn(false);
    volumes.clear();
    MusicManager::SetPitch(1.0f, 0.5f, onDone, onUpdate);
    world.RunFor(0.55);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(volumes.empty());  // updates are only reported while the switch is on
}

TEST_F(MusicManagerTest, AClipOfANewNameBecomesCurrentAndNotifiesItsListeners) {
    World world;
    std::vector<std::string> heard;
    const auto id =
        MusicManager::AddClipChangedListener([&](const std::string& n) { heard.push_back(n); });
    auto a = Tone(1, "a");
    MusicManager::SetAudioClip(a);
    MusicManager::SetAudioClip(Tone(2, "a"));  // another clip of the same name
    MusicManager::SetAudioClip(a);
    EXPECT_EQ(MusicManager::AudioClip(), a);
    MusicManager::SetAudioClip(Tone(1, "b"));
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    MusicManager::RemoveClipChangedListener(id);
    MusicManager::SetAudioClip(a);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MusicManagerTest, ListenersAddedAndRemovedFromManyThreadsAreNeverLost) {
    World world;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&calls] {
            std::vector<MusicManager::ClipChangedListenerId> mine;
            for (int i = 0; i < 100; ++i)
                mine.push_back(MusicManager::AddClipChangedListener(
                    [&calls](const std::string&) { ++calls; }));
            for (size_t i = 0; i < mine.size(); i += 2)
                MusicManager::RemoveClipChangedListener(mine[i]);
        });
    }
    for (auto& th : threads)
        th.join();
    MusicManager::SetAudioClip(Tone(1, "x"));
    EXPECT_EQ(calls.load(), 200);
}

TEST_F(MusicManagerTest, InitSwapsTracksWithAShortFadeAndFreesTheOldOne) {
    World world;
    MakeMusic(MakeSwitch("Music", true), nullptr);
    world.Step();
    AudioSource* source = MusicManager::AudioSourceReal();
    std::vector<bool> results;
    auto first = Tone(30, "first");
    MusicManager::Init([&](bool ok) { results.push_back(ok); }, first, true);
    EXPECT_EQ(source->clip(), first);
    world.RunFor(1);
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);

    // The same name again: already playing, so it reports at once.
    MusicManager::Init([&](bool ok) { results.push_back(ok); }, Tone(5, "first"), true);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(source->clip(), first);

    auto second = Tone(30, "second");
    MusicManager::Init([&](bool ok) { results.push_back(ok); }, second, true);
    world.RunFor(0.2);
    EXPECT_EQ(source->clip(), first);
    world.RunFor(0.1);
    EXPECT_EQ(source->clip(), second);
    EXPECT_EQ(MusicManager::AudioClip(), second);
    EXPECT_FALSE(first->loaded());
    world.RunFor(0.5);
    EXPECT_EQ(results.size(), 3u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicManagerTest, LoadFindsTracksByNameAndReportsAMissingOneWithoutChangingTheMusic) {
    World world;
    MusicManager* music = MakeMusic(MakeSwitch("Music", true), nullptr);
    world.Step();
    std::vector<std::pair<std::string, FileStatus>> reports;
    auto report = [&](std::shared_ptr<engine::AudioClip> clip, FileStatus status) {
        reports.emplace_back(clip ? clip->name : "none", status);
    };
    // Loads decode on a worker thread: step frames until each has come back.
    auto stepUntilReports = [&](size_t n) {
        for (int i = 0; i < 20000 && reports.size() < n; ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    music->StartSequence(MusicManager::Load(report, "theme"));
    stepUntilReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(std::string("theme"), FileStatus::Success));
    ASSERT_NE(MusicManager::AudioClip(), nullptr);
    EXPECT_EQ(MusicManager::AudioClip()->name, "theme");
    EXPECT_TRUE(MusicManager::IsPlaying());

    music->StartSequence(MusicManager::Load(report, "no_such_track"));
    stepUntilReports(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(std::string("none"), FileStatus::NotFound));
    EXPECT_EQ(MusicManager::AudioClip()->name, "theme");

    // The current track by name: reported at once.
    music->StartSequence(MusicManager::Load(report, "theme"));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].second, FileStatus::Success);
}

// The settings switches and the audio managers as a scene file wires them.
constexpr const char* kAudioScene = R"({"objects": [
  {"name": "Settings", "children": [
    {"name": "Music", "components": [{"type": "Toggle"}, {"type": "UIToggle",
      "toggleOn": "Settings/Music/On", "toggleOff": "Settings/Music/Off"}],
     "children": [{"name": "On"}, {"name": "Off"}]},
    {"name": "Sound", "components": [{"type": "Toggle"}, {"type": "UIToggle",
      "toggleOn": "Settings/Sound/On", "toggleOff": "Settings/Sound/Off"}],
     "children": [{"name": "On"}, {"name": "Off"}]},
    {"name": "Vibration", "components": [{"type": "Toggle"}, {"type": "UIVibrate",
      "toggleOn": "Settings/Vibration/On", "toggleOff": "Settings/Vibration/Off"}],
     "children": [{"name": "On"}, {"name": "Off"}]}]},
  {"name": "MusicManager", "components": [
    {"type": "AudioSource", "clip": "tracks/theme", "loop": true},
    {"type": "MusicManager", "musicToggle": "Settings/Music", "maxVolume": 0.75}]},
  {"name": "SoundManager", "components": [{"type": "SoundManager",
    "soundToggle": "Settings/Sound"}]},
  {"name": "VibrateManager", "components": [{"type": "VibrateManager",
    "vibrateToggle": "Settings/Vibration"}]}]})";

TEST_F(MusicManagerTest, TheSceneDataWiresTheSwitchesAndTheSourcesClipPlays) {
    World world;
    LogCapture log;
    engine::LoadedScene scene = engine::LoadSceneFromString(kAudioScene, "Audio.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    world.Step();
    EXPECT_FALSE(log.Contains("soundToggle NULL"));
    EXPECT_EQ(PlayingPoolSources(), 1);  // the intro
    MusicManager::Play({}, 0, true, 0.5f, 0);
    world.RunFor(1);
    AudioSource* source = MusicManager::AudioSourceReal();
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name, "theme");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    engine::LogCapture haptics;
    VibrateManager::Haptic();
    EXPECT_TRUE(haptics.Contains("[Haptics] Success"));
}

TEST_F(MusicManagerTest, WithoutAComponentTheStaticsAreSafeDefaults) {
    World world;
    EXPECT_EQ(MusicManager::AudioSourceReal(), nullptr);
    EXPECT_FLOAT_EQ(MusicManager::MaxVolume(), 1.0f);
    EXPECT_TRUE(MusicManager::IsOn());
    EXPECT_FALSE(MusicManager::IsPlaying());
    MusicManager::Play();
    MusicManager::Pause();
    MusicManager::UnPause(1);
    MusicManager::FadeIn();
    MusicManager::FadeOut();
    world.Run(3);
    // Without a switch the music counts as on, but Play and FadeIn need one.
    MakeMusic(nullptr);
    world.Step();
    EXPECT_TRUE(MusicManager::IsOn());
    MusicManager::Play();
    EXPECT_FALSE(MusicManager::IsPlaying());
}

}  // namespace
