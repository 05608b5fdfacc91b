// Keeping a damaged data file for inspection: moved aside as "<file>.bad", ".bad.1", ...
#pragma once

#include <filesystem>
#include <string>

namespace engine::sdk {

// Moves `file` to the first free "<file>.bad", "<file>.bad.1", ... name (the preferences store
// numbers its copies the same way) and logs a warning naming `what` and `reason`. Returns the
// new path, or an empty one (with an error logged) when the file could not be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, const std::string& what,
                                       const std::string& reason);

}  // namespace engine::sdk
