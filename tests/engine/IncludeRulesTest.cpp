// The layering of the sources: the engine layer never includes game code, and only back-ends
// include SDL, Emscripten or operating-system headers, so a new platform adds a back-end folder
// and touches nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSrc = fs::path(PW_SOURCE_DIR) / "src";

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool angled;
};

std::vector<Include> IncludesUnder(const fs::path& folder) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                out.push_back({fs::relative(entry.path(), kSrc).generic_string(), n, m[2].str(),
                               m[1].str() == "<"});
        }
    }
    return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Headers that only exist on some platform (or belong to SDL and Emscripten).
bool IsPlatformHeader(const std::string& target) {
    static const std::regex kPlatform(
        R"(^(SDL[^/]*|SDL2/.*|emscripten(\.h|/.*)|unistd\.h|fcntl\.h|sys/.*|pthread\.h|dlfcn\.h|dirent\.h|signal\.h|poll\.h|termios\.h|spawn\.h|netinet/.*|arpa/.*|linux/.*|windows\.h|mach-o/.*|android/.*|jni\.h)$)");
    return std::regex_match(target, kPlatform);
}

// Atomic file writes work on POSIX descriptors, which the browser build's file system provides
// too; the platform differences (persisting a browser's storage) come in through the back-end.
bool AllowedOutsideBackend(const Include& inc) {
    return inc.file == "engine/storage/Files.cpp" &&
           (inc.target == "fcntl.h" || inc.target == "unistd.h" || inc.target == "sys/stat.h");
}

TEST(IncludeRulesTest, TheEngineLayerIncludesNoGameCode) {
    const std::vector<std::string> game = {"game/", "app/"};
    const auto includes = IncludesUnder(kSrc / "engine");
    ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << kSrc;
    for (const Include& inc : includes) {
        if (inc.angled) continue;
        for (const auto& g : game)
            EXPECT_FALSE(StartsWith(inc.target, g))
                << inc.file << ":" << inc.line << " includes game code \"" << inc.target << "\"";
    }
}

TEST(IncludeRulesTest, OnlyBackEndsIncludeSdlEmscriptenOrOperatingSystemHeaders) {
    const auto includes = IncludesUnder(kSrc);
    int backendPlatformIncludes = 0;
    for (const Include& inc : includes) {
        if (!inc.angled || !IsPlatformHeader(inc.target)) continue;
        if (StartsWith(inc.file, "engine/backend/")) {
            ++backendPlatformIncludes;
            continue;
        }
        EXPECT_TRUE(AllowedOutsideBackend(inc))
            << inc.file << ":" << inc.line << " includes <" << inc.target
            << ">: platform code belongs in src/engine/backend/";
    }
    // The rule is only worth something if it recognises the back-ends' own includes.
    EXPECT_GT(backendPlatformIncludes, 3);
}

TEST(IncludeRulesTest, PlatformHeadersAreRecognised) {
    for (const char* h : {"SDL.h", "SDL_image.h", "emscripten.h", "emscripten/html5.h", "unistd.h",
                          "sys/wait.h", "windows.h"})
        EXPECT_TRUE(IsPlatformHeader(h)) << h;
    for (const char* h : {"vector", "cstdio", "nlohmann/json.hpp", "fmt/format.h", "cxxabi.h"})
        EXPECT_FALSE(IsPlatformHeader(h)) << h;
}

}  // namespace
