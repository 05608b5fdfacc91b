// The platform facts of native builds: the executable's folder on Linux (through /proc),
// whether a process still runs, the device kind and the local time zone.
#include "engine/core/ProcessInfo.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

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

int RunInChildProcesses(int count, const std::function<int(int)>& work, std::string& error) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);  // what is buffered would be written once by each child too
    std::vector<pid_t> children;
    int worst = 0;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int status = 1;
            try {
                status = work(i);
            } catch (...) {
            }
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            ::_exit(status);  // the parent's exit handlers and destructors are not the child's
        }
        if (pid < 0) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            worst = -1;
            break;
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) {
            if (worst >= 0) worst = std::max(worst, WEXITSTATUS(status));
        } else {
            if (error.empty())
                error = "a worker process died of signal " + std::to_string(WTERMSIG(status));
            worst = -1;
        }
    }
    return worst;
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
