// The win haptic pulse with the vibration switch on, off and absent.
#include "game/audio/VibrateManager.h"

#include <gtest/gtest.h>

#include "AudioTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace audio_test;

namespace {

class VibrateManagerTest : public AudioTest {};

TEST_F(VibrateManagerTest, PulsesOnceUnlessTheSwitchIsOff) {
    struct Case {
        const char* what;
        int switchState;  // -1: no switch
        int pulses;
    } cases[] = {{"no switch", -1, 1}, {"switch on", 1, 1}, {"switch off", 0, 0}};
    for (const Case& c : cases) {
        engine::World world;
        engine::Prefs::DeleteAll();
        auto* go = engine::GameObject::Create("VibrateManager");
        go->SetActive(false);
        auto* vm = go->AddComponent<VibrateManager>();
        if (c.switchState >= 0) vm->vibrateToggle = MakeSwitch("Vibration", c.switchState == 1);
        go->SetActive(true);
        world.Step();
        engine::LogCapture log;
        VibrateManager::Haptic();
        EXPECT_EQ(log.Count("[Haptics] Success"), c.pulses) << c.what;
        EXPECT_FALSE(log.Contains("[Vibration]")) << c.what;  // never a plain vibration
    }
}

TEST_F(VibrateManagerTest, WithoutTheComponentNothingPulses) {
    engine::World world;
    engine::LogCapture log;
    VibrateManager::Haptic();
    EXPECT_FALSE(log.Contains("[Haptics]"));
}

}  // namespace
