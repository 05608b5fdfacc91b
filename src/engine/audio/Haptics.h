// Haptic pulses and the plain device vibration, behind a replaceable device.
//
// The desktop and headless builds have no motor: the default device writes one log line per
// request ("[Haptics] Success", "[Vibration] Vibrate"). A phone or browser back-end installs
// its own device with Haptics::SetDevice.
#pragma once

#include <memory>
#include <string_view>

namespace engine {

// The kinds of pulse a haptics engine offers (notification feedback and impacts).
enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};

std::string_view HapticTypeName(HapticType type);

class VibrationDevice {
  public:
    virtual ~VibrationDevice() = default;
    // One pulse of `type`. Without a haptics engine: a plain vibration only when
    // `fallbackToVibrate`; game controllers rumble only when `allowControllerRumble`.
    virtual void Haptic(HapticType type, bool fallbackToVibrate, bool allowControllerRumble) = 0;
    // One plain vibration of the device's default length.
    virtual void Vibrate() = 0;
};

// The default device: logs each request.
class LoggedVibration final : public VibrationDevice {
  public:
    void Haptic(HapticType type, bool fallbackToVibrate, bool allowControllerRumble) override;
    void Vibrate() override;
};

class Haptics {
  public:
    static void Play(HapticType type, bool fallbackToVibrate = false,
                     bool allowControllerRumble = false);
    // Replaces the device (null restores the logged one); reset when a world is torn down.
    static void SetDevice(std::unique_ptr<VibrationDevice> device);
    static VibrationDevice& device();
};

// The handheld device itself.
class Handheld {
  public:
    static void Vibrate();
};

}  // namespace engine
