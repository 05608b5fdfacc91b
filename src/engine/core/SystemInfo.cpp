// Device facts: defaults read from the desktop system, overridable by back-ends.
#include "engine/core/SystemInfo.h"

#include <fstream>
#include <sstream>

#include "engine/core/World.h"

namespace engine {
namespace {

struct Info {
    std::string model;
    int memoryMb = 0;
    int graphicsMb = 0;
    std::string gName = "Software raster", gVendor = "Puzzlewink", gVersion = "DrawList 1";
};

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Total memory from /proc/meminfo ("MemTotal:  16318480 kB"), 0 where it cannot be read.
int ReadMemoryMb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    while (in >> key) {
        if (key == "MemTotal:") {
            in >> kb;
            return static_cast<int>(kb / 1024);
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

Info Defaults() {
    Info i;
    i.model = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (i.model.empty()) i.model = "Desktop";
    i.memoryMb = ReadMemoryMb();
    return i;
}

Info& State() {
    static Info info = Defaults();
    return info;
}

[[maybe_unused]] const bool g_resetRegistered = (RegisterStaticReset(&SystemInfo::Reset), true);

}  // namespace

const std::string& SystemInfo::deviceModel() {
    return State().model;
}
int SystemInfo::systemMemorySize() {
    return State().memoryMb;
}
int SystemInfo::graphicsMemorySize() {
    return State().graphicsMb;
}
const std::string& SystemInfo::graphicsDeviceName() {
    return State().gName;
}
const std::string& SystemInfo::graphicsDeviceVendor() {
    return State().gVendor;
}
const std::string& SystemInfo::graphicsDeviceVersion() {
    return State().gVersion;
}

void SystemInfo::SetDeviceModel(std::string model) {
    State().model = std::move(model);
}
void SystemInfo::SetSystemMemorySize(int megabytes) {
    State().memoryMb = megabytes;
}
void SystemInfo::SetGraphics(std::string name, std::string vendor, std::string version,
                             int memoryMegabytes) {
    Info& i = State();
    i.gName = std::move(name);
    i.gVendor = std::move(vendor);
    i.gVersion = std::move(version);
    i.graphicsMb = memoryMegabytes;
}

void SystemInfo::Reset() {
    State() = Defaults();
}

}  // namespace engine
