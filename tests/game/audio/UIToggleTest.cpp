// The persistent switch: restoring and storing under the object's name, the click, the state
// objects, the log line, and the vibration switch.
#include "game/audio/UIToggle.h"

#include <gtest/gtest.h>

#include "AudioTestScene.h"
#include "game/audio/UIVibrate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace audio_test;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::World;

namespace {

class UIToggleTest : public AudioTest {};

TEST_F(UIToggleTest, RestoresTheStoredStateOrKeepsTheSceneDefault) {
    struct Case {
        int stored;  // -1: nothing stored
        bool sceneOn;
        bool want;
    } cases[] = {
        {-1, true, true}, {-1, false, false}, {1, false, true}, {0, true, false}, {7, true, false}};
    for (const Case& c : cases) {
        World world;
        Prefs::DeleteAll();
        if (c.stored >= 0) Prefs::SetInt("Sound", c.stored);
        UIToggle* sw = MakeSwitch("Sound", c.sceneOn);
        world.Step();
        EXPECT_EQ(sw->isOn(), c.want) << c.stored << " " << c.sceneOn;
        EXPECT_EQ(sw->toggleOn->activeSelf(), c.want);
        EXPECT_EQ(sw->toggleOff->activeSelf(), !c.want);
        EXPECT_EQ(UIToggle::instance(), sw);
    }
}

TEST_F(UIToggleTest, AChangeIsStoredAtOnceClickedShownAndLogged) {
    World world;
    MakeSounds([](SoundManager& s) { s.soundIntro = ""; });
    UIToggle* sw = MakeSwitch("Vibration", true);
    world.Step();
    LogCapture log;
    sw->SetIsOn(false);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Vibration False"));
    EXPECT_EQ(PlayingPoolSources(), 1);  // "Button"
    EXPECT_FALSE(sw->toggleOn->activeSelf());
    EXPECT_TRUE(sw->toggleOff->activeSelf());
    // Saved to the file already: a fresh read of the store sees it.
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("Vibration", -1), 0);
    sw->SetIsOn(true);
    EXPECT_TRUE(log.Contains("Vibration True"));
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("Vibration", -1), 1);
}

TEST_F(UIToggleTest, WithoutAutoSaveNothingIsRestoredOrStored) {
    World world;
    Prefs::SetInt("Ads", 0);
    auto* go = engine::GameObject::Create("Ads");
    go->SetActive(false);
    go->AddComponent<engine::Toggle>();
    auto* sw = go->AddComponent<UIToggle>();
    sw->autoSaveLoad = false;
    sw->toggleOn = engine::GameObject::Create("On", go->transform());
    sw->toggleOff = engine::GameObject::Create("Off", go->transform());
    go->SetActive(true);
    world.Step();
    EXPECT_TRUE(sw->isOn());
    std::vector<bool> heard;
    sw->OnChangedAction([&](bool on) { heard.push_back(on); });
    sw->SetIsOn(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(Prefs::GetInt("Ads", -1), 0);
    sw->SetIsOn(true);
    EXPECT_EQ(Prefs::GetInt("Ads", -1), 0);
}

TEST_F(UIToggleTest, MissingStateObjectsAreASetupErrorNotACrash) {
    World world;
    LogCapture log;
    UIToggle* sw = MakeSwitch("Music", true, /*withStateObjects=*/false);
    world.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIToggle] Music: toggleOn and toggleOff"));
    sw->SetIsOn(false);
    EXPECT_TRUE(log.Contains("Music False"));
}

TEST_F(UIToggleTest, TheVibrationSwitchVibratesWhenTurnedOn) {
    World world;
    auto* sw = MakeSwitch<UIVibrate>("Vibration", false);
    world.Step();
    LogCapture log;
    UIVibrate::Vibrate();
    EXPECT_EQ(log.Count("[Vibration] Vibrate"), 0);
    sw->SetIsOn(true);
    EXPECT_EQ(log.Count("[Vibration] Vibrate"), 1);
    UIVibrate::Vibrate();
    EXPECT_EQ(log.Count("[Vibration] Vibrate"), 2);
    sw->SetIsOn(false);
    EXPECT_EQ(log.Count("[Vibration] Vibrate"), 2);
}

}  // namespace
