// libFuzzer target: the stage catalogue "data/Stages.json" with any contents, merged with a saved
// player as the data manager does. Whatever the catalogue, every saved stage is either merged
// into a catalogue stage of its level or kept as it was for the next save: none is lost.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_set>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "game/data/JsonAsset.h"
#include "game/data/StagesAsset.h"

namespace {

namespace fs = std::filesystem;
fs::path g_content;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "stages catalogue fuzz: %s\n", what);
    std::abort();
}

std::vector<StageData> SavedPlayer() {
    std::vector<StageData> saved;
    for (int level : {1, 2, 3, 5, 8, 13, 21, 39, -1, 2147483647}) {
        StageData s;
        s.level = level;
        s.name = s.id = "Level_" + std::to_string(level);
        s.isUnlocked = level != 13;
        s.isSelected = level == 21;
        s.winCount = level;
        saved.push_back(s);
    }
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_content = base / ("pw-stages-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(g_content / "data");
    engine::Content::SetRoot(g_content);
    std::atexit([] {
        std::error_code e;
        fs::remove_all(g_content, e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::ofstream(g_content / "data" / "Stages.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    StagesAsset catalogue;
    if (!LoadJsonAsset(engine::ContentId{"data/Stages"}, catalogue)) {
        if (!catalogue.list.empty()) Fault("a refused catalogue left stages behind");
        return 0;
    }
    const std::vector<StageData> saved = SavedPlayer();
    catalogue.LoadLevelsFromData(saved);
    const std::vector<StageData> unknown = catalogue.UnknownStages(saved);
    std::unordered_set<std::int32_t> levels;
    for (const StageData& s : catalogue.list)
        levels.insert(s.level);
    std::size_t kept = 0;
    for (const StageData& s : saved) {
        if (levels.contains(s.level)) continue;
        if (kept >= unknown.size() || unknown[kept].level != s.level ||
            unknown[kept].winCount != s.winCount)
            Fault("a saved stage the catalogue does not list is lost");
        ++kept;
    }
    if (kept != unknown.size()) Fault("a stage the catalogue lists is kept twice");
    if (!catalogue.list.empty() && catalogue.Current() == nullptr)
        Fault("a catalogue with stages has no current stage");
    return 0;
}
