// The haptics and vibration front ends and the logged stand-in device.
#include "engine/audio/Haptics.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::unique_ptr<VibrationDevice>& Slot() {
    static std::unique_ptr<VibrationDevice> device;
    return device;
}

void ResetDevice() {
    Slot().reset();
}

}  // namespace

std::string_view HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "Selection";
        case HapticType::Success:
            return "Success";
        case HapticType::Warning:
            return "Warning";
        case HapticType::Failure:
            return "Failure";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
        case HapticType::RigidImpact:
            return "RigidImpact";
        case HapticType::SoftImpact:
            return "SoftImpact";
    }
    return "Unknown";
}

void LoggedVibration::Haptic(HapticType type, bool, bool) {
    Log::Info("[Haptics] " + std::string(HapticTypeName(type)));
}

void LoggedVibration::Vibrate() {
    Log::Info("[Vibration] Vibrate");
}

VibrationDevice& Haptics::device() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<LoggedVibration>();
        RegisterStaticReset(&ResetDevice);
    }
    return *slot;
}

void Haptics::SetDevice(std::unique_ptr<VibrationDevice> device) {
    RegisterStaticReset(&ResetDevice);
    Slot() = std::move(device);
}

void Haptics::Play(HapticType type, bool fallbackToVibrate, bool allowControllerRumble) {
    device().Haptic(type, fallbackToVibrate, allowControllerRumble);
}

void Handheld::Vibrate() {
    Haptics::device().Vibrate();
}

}  // namespace engine
