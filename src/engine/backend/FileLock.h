// Exclusive advisory locks on a file, so two runs of the game never share one data folder.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct FileLockResult {
    int handle = -1;             // >= 0 while held; give it back with UnlockFile
    bool heldElsewhere = false;  // another process (or another lock in this one) holds it
    std::string error;           // why the lock is not held
};

// Creates `file` if needed (a link in its place is refused) and takes an exclusive lock on it
// without waiting. The lock goes with the process: a crash or kill releases it.
FileLockResult LockFile(const std::filesystem::path& file);
void UnlockFile(int handle);

}  // namespace engine
