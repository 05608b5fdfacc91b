// The executable's folder on Linux, through /proc.
#include "platform/backend/ProcessInfo.h"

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

}  // namespace engine
