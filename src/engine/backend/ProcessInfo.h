// Facts about the running program that only the platform knows.
#pragma once

#include <filesystem>

namespace engine {

// The folder of the running executable, or empty where there is none (a browser page).
std::filesystem::path ExecutableDir();
// Whether work can run on another thread (the browser build has none: such work runs on the
// main thread in a later frame instead).
bool ThreadsAvailable();
// Whether the process `pid` still runs (this process counts; a browser page has only itself).
bool ProcessIsAlive(long pid);

}  // namespace engine
