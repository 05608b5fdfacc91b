// Moving damaged data files aside.
#include "engine/sdk/DamagedFile.h"

#include <system_error>

#include "engine/core/Log.h"

namespace engine::sdk {
namespace fs = std::filesystem;

fs::path MoveDamagedAside(const fs::path& file, const std::string& what,
                          const std::string& reason) {
    constexpr int kMaxCopies = 100;  // past this the file stays where it is (and is not reused)
    std::error_code ec;
    for (int n = 0; n < kMaxCopies; ++n) {
        fs::path candidate = file;
        candidate += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        fs::rename(file, candidate, ec);
        if (ec) break;
        Log::Warning("[" + what + "] " + file.filename().string() + " is damaged (" + reason +
                     "); using defaults, the file is kept as '" + candidate.string() + "'");
        return candidate;
    }
    Log::Error("[" + what + "] " + file.filename().string() + " is damaged (" + reason +
               ") and could not be moved aside" + (ec ? " (" + ec.message() + ")" : std::string()));
    return {};
}

}  // namespace engine::sdk
