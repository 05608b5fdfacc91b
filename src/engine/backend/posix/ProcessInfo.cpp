// The platform facts of native builds: the executable's folder on Linux (through /proc),
// whether a process still runs, the device kind and the local time zone.
#include "engine/core/ProcessInfo.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

bool ThreadsAvailable() {
    return true;
}

bool ProcessIsAlive(long pid) {
    if (pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(PW_IOS)
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::Desktop;
#endif
}

std::tm LocalCalendarTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

}  // namespace engine
