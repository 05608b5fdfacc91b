// A new player's first start in the assembled game: the splash, the daily reward opening by
// itself, the double claim paid by a rewarded video, and the balance kept across a restart.
#include "PlayerSession.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/sdk/SdkPanels.h"
#include "engine/time/UnbiasedClock.h"
#include "game/data/DataManager.h"
#include "game/data/GameData.h"

namespace session_testing {
namespace {

using FirstStart = PlayerSessionTest;

// The daily-reward claims in the analytics file, as "day:double" ("1:_yes").
std::vector<std::string> Claims(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::istringstream lines(engine::testing::ReadText(folder / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object() && e.value("event", "") == "daily_reward_claim")
            out.push_back(e["params"].value("Day", "?") + ":" + e["params"].value("Double", "?"));
    }
    return out;
}

int Balance() {
    std::shared_ptr<UserData> user = DataManager::userData();
    return user ? user->brainPoint() : -1;
}

TEST_F(FirstStart, SplashThenDailyRewardWhoseDoubleClaimIsPaidByAVideoAndSaved) {
    game->Frames(2);
    EXPECT_TRUE(game->Active("UI/Splash"));
    ASSERT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Splash"); }, 10.0));
    // The daily reward opens by itself on the first start of a day; its claim buttons come
    // once an ad is ready.
    ASSERT_TRUE(game->WaitShown("UI/Daily/Card/ClaimDouble", 8.0));
    const int before = Balance();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(game->Tap("UI/Daily/Card/ClaimDouble"));
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay"); }, 1.0));
    EXPECT_EQ(Balance(), before);  // nothing before the video has played
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay/Close"); }, 8.0));
    ASSERT_TRUE(game->Tap("AdOverlay/Close"));
    // The first day's 10 brain points, doubled; the panel closes by itself.
    EXPECT_TRUE(game->WaitUntil([&] { return Balance() == before + 20; }, 2.0));
    EXPECT_EQ(game->TextOf("UI/Daily/Card/Total/Count"), std::to_string(before + 20));
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Daily/Card"); }, 4.0));

    // Killed right away: the claim was already on disk. The panel does not open again today.
    game->Restart(/*quitSave=*/false);
    ASSERT_TRUE(game->WaitUntil([] { return Balance() >= 0; }, 5.0));
    EXPECT_EQ(Balance(), before + 20);
    ASSERT_TRUE(game->WaitUntil([&] { return !game->Active("UI/Splash"); }, 12.0));
    game->Advance(2.0);
    EXPECT_FALSE(game->Active("UI/Daily/Card"));
    EXPECT_EQ(Claims(game->dataFolder()), std::vector<std::string>{"1:_yes"});

    // The next day the second slot is offered; the single claim pays its 20 as they are, and the
    // analytics say which day and that it was not doubled.
    game->Restart(/*quitSave=*/true);
    const auto tomorrow = std::chrono::system_clock::now() + std::chrono::hours(24);
    engine::UnbiasedClock::SetSourcesForTests([tomorrow] { return tomorrow; }, nullptr);
    // A later start opens with the app-open ad; the player closes it first.
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay/Close"); }, 15.0));
    ASSERT_TRUE(game->Tap("AdOverlay/Close"));
    ASSERT_TRUE(game->WaitShown("UI/Daily/Card/Claim", 20.0));
    ASSERT_TRUE(game->Tap("UI/Daily/Card/Claim"));
    EXPECT_TRUE(game->WaitUntil([&] { return Balance() == before + 20 + 20; }, 2.0));
    EXPECT_EQ(Claims(game->dataFolder()), (std::vector<std::string>{"1:_yes", "2:_no"}));
}

}  // namespace
}  // namespace session_testing
