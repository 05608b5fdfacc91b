// Content folder lookup.
#include "engine/core/Content.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/ProcessInfo.h"

namespace engine {
namespace {
std::filesystem::path& Override() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

const std::filesystem::path& Content::Root() {
    if (!Override().empty()) return Override();
    static const std::filesystem::path root = [] {
        if (const char* env = std::getenv("PUZZLEWINK_CONTENT"); env && *env)
            return std::filesystem::path(env);
        std::error_code ec;
        auto beside = ExecutableDir() / "content";
        if (!ExecutableDir().empty() && std::filesystem::is_directory(beside / "scenes", ec))
            return beside;
        return std::filesystem::path(PW_CONTENT_DIR);
    }();
    return root;
}

const std::filesystem::path& Content::BuildRoot() {
    static const std::filesystem::path root = [] {
        std::error_code ec;
        auto exe = ExecutableDir();
        if (!exe.empty() && std::filesystem::is_directory(exe / "sprites", ec)) return exe;
        return std::filesystem::path(PW_BUILD_DIR);
    }();
    return root;
}

bool Content::Inside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return true;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (!ec) {
        const fs::path root = fs::weakly_canonical(Root(), ec);
        if (!ec) {
            const fs::path rel = real.lexically_relative(root);
            if (!rel.empty() && *rel.begin() != ".." && !rel.is_absolute()) return true;
        }
    }
    Log::Warning("[Content] '" + file.string() +
                 "' leads outside the content folder (a link?); it is not read");
    return false;
}

void Content::SetRoot(const std::filesystem::path& root) {
    Override() = root;
}

}  // namespace engine
