// Simulated players on the assembled game (the real scene, headless, the simulated clock): one
// folder each with the analytics of its sessions, days apart, and skill that shows in them.
#include "app/SimulatedPlayers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "../engine/storage/TempFolder.h"
#include "app/Options.h"

namespace {

namespace fs = std::filesystem;

struct Event {
    std::string name;
    double seconds = 0;  // since the epoch, from the "time" field
    nlohmann::json params;
};

double EpochSeconds(const std::string& iso) {
    // "2027-01-01T22:50:07.808Z"
    const int y = std::stoi(iso.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(iso.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(iso.substr(8, 2)));
    const auto day = std::chrono::sys_days(std::chrono::year{y} / m / d);
    return static_cast<double>(day.time_since_epoch().count()) * 86400 +
           std::stoi(iso.substr(11, 2)) * 3600 + std::stoi(iso.substr(14, 2)) * 60 +
           std::stod(iso.substr(17, 6));
}

std::vector<Event> Events(const fs::path& file) {
    std::vector<Event> out;
    std::istringstream lines(engine::testing::ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        const auto e = nlohmann::json::parse(line);
        out.push_back({e.at("event"), EpochSeconds(e.at("time")), e.at("params")});
    }
    return out;
}

int Count(const std::vector<Event>& events, const std::string& name) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const Event& e) { return e.name == name; }));
}

app::Options Population(const fs::path& out, int players, double skill, int seed) {
    app::Options o;
    o.players = players;
    o.outDir = out.string();
    o.skill = skill;
    o.monkeySeed = seed;
    return o;
}

TEST(SimulatedPlayers, EachPlayerHasAFolderWithTheAnalyticsOfSessionsPlayedDaysApart) {
    engine::testing::TempFolder tmp;
    const fs::path out = tmp.path() / "players";
    std::ostringstream said, errors;
    const app::PopulationShape shape{2, 3, 40, 60};
    ASSERT_EQ(app::RunSimulatedPlayers(Population(out, 3, 0.6, 4), said, errors, shape), 0)
        << errors.str();
    EXPECT_NE(said.str().find("players: 3 players, "), std::string::npos) << said.str();
    int passes = 0, claims = 0;
    bool daysApart = false;
    for (const char* player : {"player_0001", "player_0002", "player_0003"}) {
        SCOPED_TRACE(player);
        const std::vector<Event> events = Events(out / player / "analytics.jsonl");
        ASSERT_FALSE(events.empty());
        // Every session is announced once its player record and the SDK are up.
        const int sessions = Count(events, "session_start");
        EXPECT_GE(sessions, 1);
        EXPECT_LE(sessions, 3);
        EXPECT_EQ(Count(events, "session_end"), sessions);
        EXPECT_GE(Count(events, "Level_start"), sessions);
        // The clock only moves forward, across restarts too.
        for (size_t i = 1; i < events.size(); ++i)
            ASSERT_GE(events[i].seconds, events[i - 1].seconds) << events[i].name;
        daysApart |= events.back().seconds - events.front().seconds > 12 * 3600;
        passes += Count(events, "level_pass");
        claims += Count(events, "daily_reward_claim");
    }
    EXPECT_GT(passes, 0);
    EXPECT_GT(claims, 0);
    EXPECT_TRUE(daysApart) << "no player came back on a later day";

    // A second run would mix two populations in one folder.
    std::ostringstream again, refused;
    EXPECT_EQ(app::RunSimulatedPlayers(Population(out, 1, 0.6, 4), again, refused, shape), 2);
    EXPECT_NE(refused.str().find("is not empty"), std::string::npos) << refused.str();
}

// "P players, S sessions, N levels passed in T tries, ..." -> {N, T}
std::pair<int, int> PassesAndTries(const std::string& summary) {
    std::smatch m;
    const std::regex pattern("(\\d+) levels passed in (\\d+) tries");
    if (!std::regex_search(summary, m, pattern)) return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST(SimulatedPlayers, AGuesserPassesFewerLevelsInMoreTriesThanAPlayerWhoKnowsTheAnswers) {
    engine::testing::TempFolder tmp;
    const app::PopulationShape oneMinute{1, 1, 60, 60};
    std::ostringstream skilledSaid, guesserSaid, errors;
    ASSERT_EQ(app::RunSimulatedPlayers(Population(tmp.path() / "skilled", 2, 1.0, 9), skilledSaid,
                                       errors, oneMinute),
              0)
        << errors.str();
    ASSERT_EQ(app::RunSimulatedPlayers(Population(tmp.path() / "guesser", 2, 0.0, 9), guesserSaid,
                                       errors, oneMinute),
              0)
        << errors.str();
    const auto [skilledPasses, skilledTries] = PassesAndTries(skilledSaid.str());
    const auto [guesserPasses, guesserTries] = PassesAndTries(guesserSaid.str());
    ASSERT_GT(skilledPasses, 0) << skilledSaid.str();
    ASSERT_GE(guesserPasses, 0) << guesserSaid.str();
    EXPECT_GT(skilledPasses, guesserPasses);
    // Tries per pass: the skilled players nearly one; the guessers many.
    EXPECT_LT(skilledTries, 2 * skilledPasses);
    EXPECT_GT(guesserTries, 2 * std::max(guesserPasses, 1));
}

}  // namespace
