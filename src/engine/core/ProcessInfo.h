// Facts about the running program that only the platform knows. Each back-end folder implements
// them once (backend/posix for native builds, backend/web for the page), so the shared engine
// code asks here instead of testing platform macros or including OS headers.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"

namespace engine {

// The folder of the running executable, or empty where there is none (a browser page).
std::filesystem::path ExecutableDir();
// Whether work can run on another thread (the browser build has none: such work runs on the
// main thread in a later frame instead).
bool ThreadsAvailable();
// Whether the process `pid` still runs (this process counts; a browser page has only itself).
bool ProcessIsAlive(long pid);
// Runs work(0) ... work(count - 1) at once, each in a child process of its own (a copy of this
// one), and waits for them all; a page has no processes and runs them one after another. Each
// call's result is that child's exit status. Returns the highest status, or -1 with `error` when
// a child could not start or died of a signal.
int RunInChildProcesses(int count, const std::function<int(int)>& work, std::string& error);
// The kind of device this build is for, before any override.
RuntimePlatform BuildPlatform();
// `seconds` since 1970 as a calendar time in the device's time zone.
std::tm LocalCalendarTime(std::time_t seconds);

// Exclusive advisory locks on a file, so two runs of the game never share one data folder. A
// page runs one game only, so there the lock is always granted.
struct FileLockResult {
    int handle = -1;             // >= 0 while held; give it back with UnlockFile
    bool heldElsewhere = false;  // another process (or another lock in this one) holds it
    std::string error;           // why the lock is not held
};
// Creates `file` if needed (a link in its place is refused) and takes an exclusive lock on it
// without waiting. The lock goes with the process: a crash or kill releases it.
FileLockResult LockFile(const std::filesystem::path& file);
void UnlockFile(int handle);

// The system's requests to stop (interrupt, terminate, hang-up) as a normal quit, so the quit
// callbacks save the player's progress. Installs the handlers once; a second request while the
// first is being handled stops the program at once, as the signal would have without the game.
void InstallQuitSignalHandlers();
// True once a stop was requested.
bool QuitSignalReceived();
// Forgets a request (tests).
void ClearQuitSignal();

// A note written to stderr if the process dies of a crash signal (segmentation fault, abort,
// bus or floating-point error) or of a sanitizer report, for play-testing tools that must say
// what led there. Kept in a fixed buffer, so the dying process only has to write it out; longer
// notes are cut. Installs the handlers on first use; an empty note writes nothing.
void SetCrashNote(std::string_view note);

}  // namespace engine
