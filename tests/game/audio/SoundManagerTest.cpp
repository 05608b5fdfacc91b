// Sound effects: start-up loading, pool and intro, overflow onto temporary objects, the sound
// switch (nothing loaded while off, the battle effect stopped), single loads and warnings.
#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include "AudioTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneEvent.h"

#include <algorithm>

using namespace audio_test;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;

namespace {

class SoundManagerTest : public AudioTest {};

engine::GameObject* Child(SoundManager* m, const std::string& name) {
    return m->transform()->Find(name) ? m->transform()->Find(name)->gameObject() : nullptr;
}

TEST_F(SoundManagerTest, StartLoadsTheFolderBuildsThePoolAndPlaysTheIntro) {
    World world;
    LogCapture log;
    SoundManager* m = MakeSounds([](SoundManager&) {});
    world.Step();
    for (const char* name : {"sfx_intro", "sfx_click", "Button", "Clap", "Victory"})
        EXPECT_TRUE(SoundManager::allSounds().count(name)) << name;
    ASSERT_EQ(SoundManager::soundObjList().size(), 10u);
    for (const SoundObj& o : SoundManager::soundObjList()) {
        EXPECT_EQ(o.gameObject->name(), "SoundObj");
        EXPECT_EQ(o.gameObject->transform()->parent(), m->transform());
    }
    EXPECT_EQ(PlayingPoolSources(), 1);  // the intro
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SoundManager]  soundToggle NULL"));
    EXPECT_EQ(SoundManager::TAG(), "[SoundManager] ");
}

TEST_F(SoundManagerTest, TheIntroWaitsForBothSwitches) {
    struct Case {
        bool soundOn, musicOn;
        int playing;
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        World world;
        auto* soundSwitch = engine::GameObject::Create("Sound")->AddComponent<engine::Toggle>();
        soundSwitch->SetIsOnWithoutNotify(c.soundOn);
        MakeMusic(MakeSwitch("Music", c.musicOn));
        MakeSounds([&](SoundManager& s) { s.soundToggle = soundSwitch; });
        world.Step();
        EXPECT_EQ(PlayingPoolSources(), c.playing) << c.soundOn << c.musicOn;
    }
}

TEST_F(SoundManagerTest, TheEleventhEffectOfAFramePlaysOnATemporaryObjectForTheClipsLength) {
    World world;
    SoundManager* m = MakeSounds([](SoundManager& s) { s.soundIntro = ""; });
    world.Step();
    for (int i = 0; i < 11; ++i)
        SoundManager::Play("Victory");
    EXPECT_EQ(PlayingPoolSources(), 10);
    engine::GameObject* temp = Child(m, "TempAudio - Victory");
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->GetComponent<engine::AudioSource>()->isPlaying());
    const float length = SoundManager::allSounds().at("Victory")->length();
    world.RunFor(length - 0.05);
    EXPECT_NE(Child(m, "TempAudio - Victory"), nullptr);
    world.RunFor(0.1);
    EXPECT_EQ(Child(m, "TempAudio - Victory"), nullptr);
    EXPECT_EQ(PlayingPoolSources(), 0);
    // A free source is used again; no new temporary object.
    SoundManager::Play("Victory");
    EXPECT_EQ(PlayingPoolSources(), 1);
    EXPECT_EQ(Child(m, "TempAudio - Victory"), nullptr);
}

TEST_F(SoundManagerTest, WithTheSwitchOffNothingPlaysAndNothingIsLoaded) {
    World world;
    auto* soundSwitch = engine::GameObject::Create("Sound")->AddComponent<engine::Toggle>();
    soundSwitch->SetIsOnWithoutNotify(false);
    SoundManager* m = MakeSounds([&](SoundManager& s) {
        s.loadAllSoundsAtStart = false;
        s.soundToggle = soundSwitch;
    });
    world.Step();
    SoundManager::Play("Victory");
    EXPECT_TRUE(SoundManager::allSounds().empty());
    EXPECT_EQ(m->transform()->childCount(), 0);

    // On: the single resource is loaded, cached and played (no pool: on a temporary object).
    soundSwitch->SetIsOnWithoutNotify(true);
    SoundManager::Play("Victory");
    EXPECT_EQ(SoundManager::allSounds().size(), 1u);
    EXPECT_NE(Child(m, "TempAudio - Victory"), nullptr);
}

TEST_F(SoundManagerTest, TurningTheSwitchOffStopsTheBattleEffectAndOnClicks) {
    World world;
    auto* soundSwitch = engine::GameObject::Create("Sound")->AddComponent<engine::Toggle>();
    SoundManager* m = MakeSounds([&](SoundManager& s) {
        s.soundIntro = "";
        s.soundToggle = soundSwitch;
    });
    world.Step();
    SoundManager::PlayBattle("Clap");
    engine::AudioSource* clap = SoundManager::currentBattle();
    ASSERT_NE(clap, nullptr);
    EXPECT_EQ(clap->gameObject()->name(), "TempAudio - Clap");
    EXPECT_EQ(clap->clip()->name, "Clap");
    world.RunFor(0.5);
    EXPECT_TRUE(clap->isPlaying());

    soundSwitch->SetIsOn(false);
    EXPECT_FALSE(clap->isPlaying());
    EXPECT_EQ(PlayingPoolSources(), 0);
    soundSwitch->SetIsOn(true);
    EXPECT_EQ(PlayingPoolSources(), 1);  // "sfx_click"
    // The clap's object still goes after the clip's length.
    world.RunFor(SoundManager::allSounds().at("Clap")->length());
    EXPECT_EQ(Child(m, "TempAudio - Clap"), nullptr);
    EXPECT_EQ(SoundManager::currentBattle(), nullptr);
    SoundManager::StopBattle();  // nothing left to stop
}

TEST_F(SoundManagerTest, TheBattleEffectNeedsRoomInThePool) {
    World world;
    SoundManager* m = MakeSounds([](SoundManager& s) { s.soundIntro = ""; });
    world.Step();
    for (int i = 0; i < 10; ++i)
        SoundManager::Play("Victory");
    SoundManager::PlayBattle("Clap");
    EXPECT_EQ(SoundManager::currentBattle(), nullptr);
    EXPECT_EQ(Child(m, "TempAudio - Clap"), nullptr);
}

TEST_F(SoundManagerTest, ScenesPlayAnEffectAndTheWholeComboThroughTheManager) {
    World world;
    SoundManager* m = MakeSounds([](SoundManager& s) { s.soundIntro = ""; });
    world.Step();
    engine::SceneEvent<> onClick;
    onClick.calls = {{m->gameObject(), "SoundManager", "UIPlay", "Clap"}};
    onClick.Invoke();
    EXPECT_EQ(SoundManager::playedClips(), std::vector<std::string>{"Clap"});
    world.RunFor(3);  // the pool is free again
    onClick.calls = {{m->gameObject(), "SoundManager", "TestComboSound", ""}};
    onClick.Invoke();
    std::vector<std::string> combo(SoundManager::playedClips().begin() + 1,
                                   SoundManager::playedClips().end());
    std::vector<std::string> all;
    for (const auto& [name, clip] : SoundManager::allSounds())
        all.push_back(name);
    std::sort(combo.begin(), combo.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(combo, all);
}

TEST_F(SoundManagerTest, MissingEffectsAndFoldersAreReported) {
    World world;
    MakeSounds([](SoundManager& s) { s.soundIntro = ""; });
    world.Step();
    LogCapture log;
    SoundManager::Play("Fanfare_Typo");
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[SoundManager]  There is no sound file with the name [Fanfare_Typo] "
                             "in any of the Resources folders."));
    EXPECT_EQ(PlayingPoolSources(), 0);
    SoundManager::PlayBattle("Fanfare_Typo");
    EXPECT_EQ(log.Count("Fanfare_Typo"), 2);
    SoundManager::LoadAllSounds("NoSuchFolder");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadAllSounds] NoSuchFolder is not correct!?"));
    // Without the component nothing plays and nothing is said.
    log.Clear();
    engine::Destroy(SoundManager::instance()->gameObject());
    world.Step();
    SoundManager::Play("Button");
    EXPECT_EQ(SoundManager::TAG(), "");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
