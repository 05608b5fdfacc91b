// Haptic pulses and vibration: the logged default device and a replaced one.
#include "engine/audio/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Recorder final : VibrationDevice {
    int* pulses;
    int* vibrations;
    Recorder(int* p, int* v) : pulses(p), vibrations(v) {}
    void Haptic(HapticType type, bool fallback, bool rumble) override {
        if (type == HapticType::Success && !fallback && !rumble) ++*pulses;
    }
    void Vibrate() override { ++*vibrations; }
};

TEST(Haptics, TheDefaultDeviceLogsEachRequest) {
    World world;
    LogCapture log;
    Haptics::Play(HapticType::Success);
    Handheld::Vibrate();
    EXPECT_EQ(log.Count("[Haptics] Success"), 1);
    EXPECT_EQ(log.Count("[Vibration] Vibrate"), 1);
}

TEST(Haptics, AnInstalledDeviceGetsTheRequestsUntilTheWorldIsTornDown) {
    int pulses = 0, vibrations = 0;
    {
        World world;
        Haptics::SetDevice(std::make_unique<Recorder>(&pulses, &vibrations));
        LogCapture log;
        Haptics::Play(HapticType::Success);
        Handheld::Vibrate();
        EXPECT_EQ(pulses, 1);
        EXPECT_EQ(vibrations, 1);
        EXPECT_FALSE(log.Contains("[Haptics]"));
    }
    World next;
    LogCapture log;
    Haptics::Play(HapticType::Success);
    EXPECT_EQ(pulses, 1);
    EXPECT_TRUE(log.Contains("[Haptics] Success"));
}

}  // namespace
}  // namespace engine
