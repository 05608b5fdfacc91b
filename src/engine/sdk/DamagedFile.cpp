// Reading the stand-ins' files and moving damaged ones aside.
#include "engine/sdk/DamagedFile.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine::sdk {
namespace fs = std::filesystem;

fs::path MoveDamagedAside(const fs::path& file, const std::string& what,
                          const std::string& reason) {
    FileValue<fs::path> aside = MoveAside(file);
    if (aside) {
        Log::Warning("[" + what + "] " + file.filename().string() + " is damaged (" + reason +
                     "); using defaults, the file is kept as '" + aside.value.string() + "'");
        return aside.value;
    }
    Log::Error("[" + what + "] " + file.filename().string() + " is damaged (" + reason +
               ") and could not be moved aside (" + aside.code.message() +
               "); using defaults, the file is left as it is");
    return {};
}

ServiceFile::State SetDamagedAside(const fs::path& file, const std::string& what,
                                   const std::string& reason) {
    return MoveDamagedAside(file, what, reason).empty() ? ServiceFile::State::Kept
                                                        : ServiceFile::State::MovedAside;
}

ServiceFile ReadServiceFile(const fs::path& file, const std::string& what) {
    ServiceFile out;
    FileValue<std::string> read =
        ReadFileText(file, {.maxBytes = kMaxServiceFileBytes, .followLinks = false});
    if (read.ok()) {
        out.state = ServiceFile::State::Text;
        out.text = std::move(read.value);
        return out;
    }
    if (read.notFound()) return out;
    if (read.permissionDenied()) {
        Log::Warning("[" + what + "] " + read.error +
                     "; using defaults, the file is left as it is and not written over");
        out.state = ServiceFile::State::Kept;
        return out;
    }
    out.state = SetDamagedAside(file, what, read.error);
    return out;
}

}  // namespace engine::sdk
