// The executable's folder on Linux, through /proc, and whether a process still runs.
#include "engine/backend/ProcessInfo.h"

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

}  // namespace engine
