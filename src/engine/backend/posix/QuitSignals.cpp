// SIGINT, SIGTERM and SIGHUP as quit requests the frame loop sees.
#include "engine/core/ProcessInfo.h"

#include <signal.h>

#include <atomic>

namespace engine {
namespace {

volatile sig_atomic_t g_requested = 0;

extern "C" void OnQuitSignal(int sig) {
    if (g_requested) {
        // Asked twice: the first request is stuck somewhere, so stop as the signal would.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    g_requested = 1;
}

}  // namespace

void InstallQuitSignalHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

bool QuitSignalReceived() {
    return g_requested != 0;
}

void ClearQuitSignal() {
    g_requested = 0;
}

}  // namespace engine
