// Content folder lookup.
#include "engine/core/Content.h"

#include <cstdlib>
#include <system_error>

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

void Content::SetRoot(const std::filesystem::path& root) {
    Override() = root;
}

}  // namespace engine
