// The layering of the sources: the engine layer never includes game code, and only back-ends
// include SDL, Emscripten or operating-system headers or test platform macros, so a new
// platform adds a back-end folder and touches nothing else.
//
// The game's folders stand in one order, and each includes only itself and the folders before
// it; the app comes last:
//   game/foundation < game/data < game/audio < game/services < game/levelflow < game/puzzles
//     < game/ui < app
// A lower layer hears of a higher one only through the event bus, notifications and hooks.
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

// The game's layers, lowest first; the engine sits below them all.
const std::vector<std::string> kLayers = {
    "game/foundation/", "game/data/",    "game/audio/", "game/services/",
    "game/levelflow/",  "game/puzzles/", "game/ui/",    "app/"};

// Rank of the layer that holds `path` (relative to src/), or -1 outside the game and the app.
int LayerOf(const std::string& path) {
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (StartsWith(path, kLayers[i])) return static_cast<int>(i);
    return -1;
}

// Conditionals on a platform or back-end: the OS and compiler-target macros and the build's
// back-end switches.
bool TestsPlatformMacro(const std::string& line) {
    static const std::regex kConditional(R"(^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b)");
    static const std::regex kPlatformMacro(
        R"(\b(__EMSCRIPTEN\w*__|__linux\w*|__gnu_linux__|__unix\w*|_WIN32|_WIN64|__WINDOWS__|__CYGWIN__|__MINGW\w*|__APPLE__|__MACH__|TARGET_OS_\w+|__ANDROID\w*|__FreeBSD__|PW_HAVE_\w+|PW_WITH_\w+|PW_IOS|PW_ANDROID|PW_WEB)\b)");
    return std::regex_search(line, kConditional) && std::regex_search(line, kPlatformMacro);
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

TEST(IncludeRulesTest, EachGameLayerIncludesOnlyItselfAndTheLayersBeforeIt) {
    const auto includes = IncludesUnder(kSrc);
    int checked = 0;
    for (const Include& inc : includes) {
        const int from = LayerOf(inc.file);
        if (from < 0 || inc.angled) continue;
        const int to = LayerOf(inc.target);
        if (to < 0) continue;
        ++checked;
        EXPECT_LE(to, from)
            << inc.file << ":" << inc.line << " includes \"" << inc.target
            << "\" of a later layer; a lower layer hears of it through an event or a hook";
    }
    EXPECT_GT(checked, 100) << "the game's includes were not found under " << kSrc;
}

TEST(IncludeRulesTest, OnlyTheAppAndTheBackEndsThemselvesIncludeBackEndHeaders) {
    // The shared engine and the game reach the platform through the engine's own interfaces
    // (core/ProcessInfo.h, the back-end's services); the app picks and installs the back-end.
    for (const Include& inc : IncludesUnder(kSrc)) {
        if (inc.angled || !StartsWith(inc.target, "engine/backend/")) continue;
        EXPECT_TRUE(StartsWith(inc.file, "engine/backend/") || StartsWith(inc.file, "app/"))
            << inc.file << ":" << inc.line << " includes \"" << inc.target
            << "\": only the app and the back-ends see a back-end";
    }
}

TEST(IncludeRulesTest, OnlyBackEndsTestPlatformMacros) {
    int backendConditionals = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSrc)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), kSrc).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            if (!TestsPlatformMacro(text)) continue;
            if (StartsWith(file, "engine/backend/")) {
                ++backendConditionals;
                continue;
            }
            ADD_FAILURE() << file << ":" << n << " tests a platform: \"" << text
                          << "\"; ask the back-end instead (engine/core/ProcessInfo.h)";
        }
    }
    // The rule is only worth something if it recognises the back-ends' own conditionals.
    EXPECT_GT(backendConditionals, 0);
}

TEST(IncludeRulesTest, LayersAndPlatformConditionalsAreRecognised) {
    EXPECT_EQ(LayerOf("game/foundation/EventDispatcher.h"), 0);
    EXPECT_LT(LayerOf("game/data/GameData.h"), LayerOf("game/services/AdsManager.h"));
    EXPECT_LT(LayerOf("game/levelflow/Level.h"), LayerOf("game/puzzles/LevelDrag.h"));
    EXPECT_LT(LayerOf("game/ui/UIManager.h"), LayerOf("app/Options.h"));
    EXPECT_EQ(LayerOf("engine/core/World.h"), -1);
    for (const char* line :
         {"#if defined(__EMSCRIPTEN__)", "#ifdef _WIN32", "  #  elif __ANDROID__",
          "#if PW_HAVE_SDL", "#ifndef __linux__", "#if defined(__APPLE__) && defined(PW_IOS)"})
        EXPECT_TRUE(TestsPlatformMacro(line)) << line;
    for (const char* line : {"#if __has_include(<coroutine>)", "#ifdef PW_CONTENT_DIR",
                             "#if defined(__GNUG__) || defined(__clang__)",
                             "// #if defined(_WIN32) in a comment", "#define PW_HAVE_SDL 1"})
        EXPECT_FALSE(TestsPlatformMacro(line)) << line;
}

TEST(IncludeRulesTest, PlatformHeadersAreRecognised) {
    for (const char* h : {"SDL.h", "SDL_ttf.h", "emscripten.h", "emscripten/html5.h", "unistd.h",
                          "sys/wait.h", "windows.h"})
        EXPECT_TRUE(IsPlatformHeader(h)) << h;
    for (const char* h : {"vector", "cstdio", "nlohmann/json.hpp", "fmt/format.h", "cxxabi.h"})
        EXPECT_FALSE(IsPlatformHeader(h)) << h;
}

}  // namespace
