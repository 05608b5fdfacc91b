// The --lang flag: a language's name or code starts the game in it and becomes the player's
// choice, which a later start without the flag keeps; an unknown one changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "../engine/storage/TempFolder.h"

namespace {

// Starts the built executable through a shell, keeps its exit status and merged output in a
// GameRun, and reads the stored language back from prefs.json. Successive runs share one data
// folder, so each start sees what the earlier ones stored and their order matters.
struct GameRun {
    int status;
    std::string output;
};

GameRun Game(const std::string& args) {
    const std::string cmd = std::string(PW_GAME_EXE) + " " + args + " 2>&1";
    // The status stays -1 when the shell cannot be started, so no exit code is mistaken for it.
    GameRun r{-1, {}};
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string StoredLanguage(const engine::testing::TempFolder& data) {
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object; the result is then the "(none in ...)" text, which equals no language name.
    auto prefs =
        nlohmann::json::parse(engine::testing::ReadText(data / "prefs.json"), nullptr, false);
    const auto* strings =
        prefs.is_object() && prefs.contains("string") ? &prefs["string"] : nullptr;
    return strings && strings->contains("CurrentLanguage")
               ? (*strings)["CurrentLanguage"].get<std::string>()
               : "(none in " + prefs.dump() + ")";
}

TEST(LanguageFlagTest, NameOrCodeStartsInTheLanguageAndIsKept) {
    engine::testing::TempFolder data;
    const std::string base = "--headless --frames 5 --data-dir " + data.path().string();
    ASSERT_EQ(Game(base + " --lang vi").status, 0);
    EXPECT_EQ(StoredLanguage(data), "Vietnamese");
    ASSERT_EQ(Game(base).status, 0);
    EXPECT_EQ(StoredLanguage(data), "Vietnamese");
    ASSERT_EQ(Game(base + " --lang turkish").status, 0);
    EXPECT_EQ(StoredLanguage(data), "Turkish");
    GameRun unknown = Game(base + " --lang Klingon");
    EXPECT_EQ(unknown.status, 0);
    EXPECT_NE(unknown.output.find("Klingon"), std::string::npos) << unknown.output;
    EXPECT_EQ(StoredLanguage(data), "Turkish");
    // A flag with no value is a usage error, unlike an unknown language, which still exits with 0.
    EXPECT_EQ(Game(base + " --lang").status, 2);
}

}  // namespace
