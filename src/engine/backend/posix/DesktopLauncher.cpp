// The desktop launcher: fork and exec, no shell, double fork so no zombie is left behind.
#include "engine/backend/posix/DesktopLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

std::string& Program() {
    static std::string program = "xdg-open";
    return program;
}

}  // namespace

// A close-on-exec pipe tells whether the exec itself worked.
bool DesktopLauncher::Launch(const std::string& program, const std::string& url,
                             std::string& error) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe failed: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // Middle process: start the launcher in a grandchild and leave at once.
        close(fds[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(argv[0], argv.data());
            const int e = errno;
            [[maybe_unused]] ssize_t n = write(fds[1], &e, sizeof e);
            _exit(127);
        }
        if (grandchild < 0) {
            const int e = errno;
            [[maybe_unused]] ssize_t n = write(fds[1], &e, sizeof e);
        }
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execErrno = 0;
    ssize_t got;
    do {
        got = read(fds[0], &execErrno, sizeof execErrno);
    } while (got < 0 && errno == EINTR);
    close(fds[0]);
    if (got == static_cast<ssize_t>(sizeof execErrno)) {
        error = "cannot start " + program + ": " + std::strerror(execErrno);
        return false;
    }
    return true;
}

bool DesktopLauncher::Open(const std::string& address, std::string& error) {
    return Launch(Program(), address, error);
}

void DesktopLauncher::SetProgram(std::string program) {
    Program() = program.empty() ? std::string("xdg-open") : std::move(program);
}

}  // namespace engine
