// Facts about the device the game runs on (for feedback mails and diagnostics).
#pragma once

#include <string>

namespace engine {

// Class-level device facts. Defaults describe the desktop machine as far as the engine layer can
// tell; back-ends and phone ports overwrite what they know better. Reset on world teardown.
class SystemInfo {
  public:
    static const std::string& deviceModel();
    static int systemMemorySize();    // megabytes, 0 when unknown
    static int graphicsMemorySize();  // megabytes, 0 when unknown
    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceVendor();
    static const std::string& graphicsDeviceVersion();

    static void SetDeviceModel(std::string model);
    static void SetSystemMemorySize(int megabytes);
    static void SetGraphics(std::string name, std::string vendor, std::string version,
                            int memoryMegabytes);

    static void Reset();
};

}  // namespace engine
