// Facts about the running program that only the platform knows. Each back-end folder implements
// them once (backend/posix for native builds, backend/web for the page), so the shared engine
// code asks here instead of testing platform macros or including OS headers.
#pragma once

#include <ctime>
#include <filesystem>

#include "engine/core/Application.h"

namespace engine {

// The folder of the running executable, or empty where there is none (a browser page).
std::filesystem::path ExecutableDir();
// Whether work can run on another thread (the browser build has none: such work runs on the
// main thread in a later frame instead).
bool ThreadsAvailable();
// Whether the process `pid` still runs (this process counts; a browser page has only itself).
bool ProcessIsAlive(long pid);
// The kind of device this build is for, before any override.
RuntimePlatform BuildPlatform();
// `seconds` since 1970 as a calendar time in the device's time zone.
std::tm LocalCalendarTime(std::time_t seconds);

}  // namespace engine
