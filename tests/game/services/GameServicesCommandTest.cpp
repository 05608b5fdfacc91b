// The game as a whole with its services: a headless run and an autoplay run write the level
// events to analytics.jsonl in the data folder; the services' flags are checked.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../engine/storage/TempFolder.h"

namespace {

struct GameRun {
    int status = -1;
    std::string output;
};

GameRun Game(const std::string& args) {
    GameRun r;
    FILE* pipe = popen((std::string(PW_GAME_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.output.append(buf.data(), n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(out.back().is_discarded()) << line;
    }
    return out;
}

// The run's log file in its data folder: every line, the information lines the terminal leaves out.
std::string LogText(const std::filesystem::path& dataFolder) {
    std::ifstream in(dataFolder / "puzzlewink.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& lines, const char* name) {
    std::vector<nlohmann::json> out;
    for (const auto& j : lines)
        if (j.value("event", "") == name) out.push_back(j);
    return out;
}

TEST(GameServicesCommandTest, HeadlessRunLogsTheFirstLevelStart) {
    engine::testing::TempFolder data;
    GameRun r = Game("--headless --frames 600 --data-dir " + data.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    auto lines = Lines(data / "analytics.jsonl");
    EXPECT_EQ(Named(lines, "Level_start").size(), 1u);
    EXPECT_EQ(Named(lines, "level_pass").size(), 0u);  // nothing was solved
    // The services came up: the banner, and the remote defaults without a remote file.
    EXPECT_EQ(Named(lines, "show_ads_banner").size(), 1u);
    EXPECT_NE(LogText(data.path()).find("[Firebase] LevelShowAds: 3"), std::string::npos)
        << LogText(data.path());
}

TEST(GameServicesCommandTest, AutoplayLogsEachLevelOnceItsFirstPassAndTheWinInterstitials) {
    engine::testing::TempFolder data;
    GameRun r = Game("--headless --autoplay --data-dir " + data.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    // "autoplay: N of N levels finished"
    const size_t at = r.output.find("autoplay: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const int levels = std::atoi(r.output.c_str() + at + 10);
    ASSERT_GE(levels, 2);
    auto lines = Lines(data / "analytics.jsonl");
    // The last level unlocks nothing, so every level but the last counts as a first pass.
    auto passes = Named(lines, "level_pass");
    ASSERT_EQ(passes.size(), static_cast<size_t>(levels - 1));
    // Passes come in catalogue order; a catalogue may skip level numbers.
    std::ifstream stagesFile(std::string(PW_CONTENT_DIR) + "/data/Stages.json");
    const nlohmann::json stages = nlohmann::json::parse(stagesFile, nullptr, false);
    ASSERT_TRUE(stages.contains("list"));
    ASSERT_GE(stages["list"].size(), passes.size());
    for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i]["params"]["Level"],
                  std::to_string(stages["list"][i]["level"].get<int>()));
        // The first level's tutorial hand appears after 0.5 s and counts as a hint shown; the
        // other tutorial levels are solved before their hand's 10 s.
        EXPECT_EQ(passes[i]["params"]["UseHint"], i == 0 ? "_yes" : "_no") << "level " << i + 1;
    }
    EXPECT_GE(Named(lines, "Level_start").size(), static_cast<size_t>(levels));
    if (levels >= 15) {
        EXPECT_EQ(Named(lines, "pass_level_15").size(), 1u);
        EXPECT_EQ(Named(Lines(data / "attribution.jsonl"), "pass_level_15").size(), 1u);
    }
    // Win interstitials: from the level rule's first level on (after level 3, when the next
    // stage is level 4), each shown one is a result and an attribution event with its count.
    std::vector<nlohmann::json> shown;
    for (const auto& e : Named(lines, "ads_inter")) {
        EXPECT_EQ(e["params"]["AdsStatus"], "_success") << e.dump();
        const std::string placement = e["params"].value("AdsPosition", "");
        ASSERT_EQ(placement.rfind("level_", 0), 0u) << e.dump();
        EXPECT_GE(std::atoi(placement.c_str() + 6), 3) << e.dump();
        shown.push_back(e);
    }
    EXPECT_GE(shown.size(), 1u);
    auto attributed = Named(Lines(data / "attribution.jsonl"), "af_inter_ads");
    ASSERT_EQ(attributed.size(), shown.size());
    for (size_t i = 0; i < attributed.size(); ++i)
        EXPECT_EQ(attributed[i]["values"]["af_inter_ads"], std::to_string(i + 1));
    // The same data folder again: everything is won, so no pass is new.
    GameRun again = Game("--headless --frames 120 --data-dir " + data.path().string());
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(Named(Lines(data / "analytics.jsonl"), "level_pass").size(),
              static_cast<size_t>(levels - 1));
}

TEST(GameServicesCommandTest, AutoplayPlaysOnThroughAnInterstitialAfterEveryWin) {
    // No interval and no level rule: every win is followed by an interstitial, which must not
    // take the next level's first taps.
    engine::testing::TempFolder data;
    engine::testing::WriteText(data / "remote_config.json",
                               R"({"time_show_ad": 0, "level_show_ad": 0})");
    GameRun r =
        Game("--headless --autoplay --editor --ads fill=1 --data-dir " + data.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t at = r.output.find("autoplay: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    const int levels = std::atoi(r.output.c_str() + at + 10);
    EXPECT_GE(Named(Lines(data / "analytics.jsonl"), "ads_inter").size(),
              static_cast<size_t>(levels - 1));
}

TEST(GameServicesCommandTest, BadServiceFlagsAreRefused) {
    for (const char* bad :
         {"--ads fill=2", "--ads nonsense", "--remote-config ftp://x/y", "--remote-config"}) {
        GameRun r = Game(std::string("--headless --frames 1 ") + bad);
        EXPECT_EQ(r.status, 2) << bad << "\n" << r.output;
    }
}

TEST(GameServicesCommandTest, OfflineRunLoadsNoAds) {
    engine::testing::TempFolder data;
    GameRun r = Game("--headless --offline --frames 600 --data-dir " + data.path().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Named(Lines(data / "analytics.jsonl"), "show_ads_banner").size(), 0u);
    const std::string log = LogText(data.path());
    EXPECT_NE(log.find("[RemoteConfig]"), std::string::npos) << log;  // the log was written
    EXPECT_EQ(log.find("InterOnReady True"), std::string::npos);
}

}  // namespace
