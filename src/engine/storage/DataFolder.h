// The app's persistent data folder: where preferences, the save file and the logs live.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/storage/Files.h"

namespace engine {

// Resolution, in order: the override (the `--data-dir` flag, or the web build's mounted
// storage); $XDG_DATA_HOME/puzzlewink when that is an absolute path; ~/.local/share/puzzlewink;
// and, with no home folder at all, ./puzzlewink-data (with a warning). The folder is created on
// first use, and temporary files left there by an interrupted write are removed then. The chosen
// folder stays fixed for the run until SetOverride or Reset.
class DataFolder {
  public:
    // Uses `folder` instead of the default (a relative path is taken from the current folder
    // at the time of the call). An empty path goes back to the default.
    static void SetOverride(const std::filesystem::path& folder);

    // The folder, created if needed. When it cannot be created an error is logged (once) and
    // the path is still returned, so later reads and writes fail with their own messages.
    static std::filesystem::path Path();
    // A file inside the folder.
    static std::filesystem::path Join(std::string_view name);
    // Creates the folder if needed and says whether it is usable.
    static FileResult Ensure();

    // Takes the lock that keeps a second run of the game out of the folder (an advisory lock on
    // kLockFileName, held until Unlock, Reset or the end of the process). Fails when the folder
    // cannot be created or another run holds the lock; `heldElsewhere` says which.
    static FileResult Lock(bool* heldElsewhere = nullptr);
    static void Unlock();
    static constexpr const char* kLockFileName = "puzzlewink.lock";

    // Forgets the override and the resolved folder (tests; a fresh process starts this way).
    static void Reset();
};

}  // namespace engine
