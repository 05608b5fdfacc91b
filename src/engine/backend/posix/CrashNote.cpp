// The crash note: written out by the crash signals' handler and the sanitizers' death callback.
#include "engine/core/ProcessInfo.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

// Present only in sanitizer builds; elsewhere the weak symbol stays null.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace engine {
namespace {

constexpr size_t kNoteCapacity = 16384;
char g_note[kNoteCapacity];
std::atomic<size_t> g_noteLength{0};

void WriteNote() {
    const size_t n = g_noteLength.load();
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(2, g_note + done, n - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
}

extern "C" void OnCrashSignal(int sig) {
    WriteNote();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

extern "C" void OnSanitizerDeath() {
    WriteNote();
}

void InstallCrashHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(sig, &action, nullptr);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnSanitizerDeath);
}

}  // namespace

void SetCrashNote(std::string_view note) {
    InstallCrashHandlers();
    const size_t n = std::min(note.size(), kNoteCapacity);
    // A crash while the note is rewritten prints none rather than half of two notes.
    g_noteLength.store(0);
    if (n > 0) std::memcpy(g_note, note.data(), n);
    g_noteLength.store(n);
}

}  // namespace engine
