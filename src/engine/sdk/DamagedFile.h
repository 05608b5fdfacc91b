// Reading the stand-ins' data-folder files, and keeping a damaged one for inspection: moved aside
// as "<file>.bad", ".bad.1", ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::sdk {

// Moves `file` to the first free "<file>.bad", "<file>.bad.1", ... name (the preferences store
// numbers its copies the same way) and logs a warning naming `what` and `reason`. Returns the
// new path, or an empty one (with an error logged) when the file could not be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, const std::string& what,
                                       const std::string& reason);

// The stand-ins' files hold a few kilobytes; anything larger is not theirs.
inline constexpr std::uint64_t kMaxServiceFileBytes = 1u << 20;

struct ServiceFile {
    enum class State {
        Missing,     // no file: defaults
        Text,        // `text` holds the contents
        MovedAside,  // damaged (a link, a folder, a named pipe or device, too large): kept as .bad
        Kept,        // left in place: unreadable by this user, or damaged and not movable
    };
    State state = State::Missing;
    std::string text;
    // True when the game must not write its own file over the one in place.
    bool protectedInPlace() const { return state == State::Kept; }
};

// Reads `file` of the data folder without following a link or waiting on a named pipe. Anything
// but a readable regular file within the size cap gets a warning tagged `what`: a file this user
// may not read is left as it is; any other is moved aside like a damaged file.
ServiceFile ReadServiceFile(const std::filesystem::path& file, const std::string& what);

// For a file whose contents turned out damaged: moves it aside and says whether it is now
// out of the way (Kept when it could not be moved).
ServiceFile::State SetDamagedAside(const std::filesystem::path& file, const std::string& what,
                                   const std::string& reason);

}  // namespace engine::sdk
