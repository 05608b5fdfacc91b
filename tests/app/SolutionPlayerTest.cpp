// The solution player on the assembled game: a full-screen ad that opens at a level's start or
// in the middle of a drag neither takes the recorded input nor leaves the level unfinished.
#include "app/SolutionPlayer.h"

#include "engine/sdk/SdkPanels.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/services/MaxHelper.h"
#include "session/PlayerSession.h"

namespace {

using session_testing::PlayerSessionTest;

struct AdMoment {
    const char* when;
    double secondsAfterStart;  // real seconds after the level is first in view
    int replays;               // actions the ad interrupted, played again
    // Test names must not carry the pointer's bytes, which change from run to run.
    friend void PrintTo(const AdMoment& m, std::ostream* os) { *os << m.when; }
};

class SolutionPlayerSession : public PlayerSessionTest,
                              public ::testing::WithParamInterface<AdMoment> {};

TEST_P(SolutionPlayerSession, AnInterstitialOverTheLevelIsWaitedOutAndClosed) {
    // Level_4 is a drag level: a wait of 0.5 s, then a drag of 1.2 s.
    ASSERT_TRUE(game->WaitUntil([] { return MaxHelper::InterIsReady; }, 20.0));
    StageData* stage = DataManager::stagesAsset()->StageStatus(3);
    ASSERT_TRUE(stage && stage->name == "Level_4");
    DataManager::SetCurrentStage(stage);
    LevelBus::Post(EventID::InitLevel);
    ASSERT_TRUE(game->WaitUntil(
        [&] {
            engine::GameObject* holder = game->Find("LevelManager");
            auto* lm = holder ? holder->GetComponent<LevelManager>() : nullptr;
            return lm && lm->levelInstance && lm->levelInstance->gameObject()->name() == "Level_4";
        },
        10.0));

    bool finished = false;
    LevelBus::On(EventID::FinishLevel,
                 EventHandler::Function(&finished, [&](const EventParam&) { finished = true; }));
    std::string error;
    const std::string text = engine::testing::ReadText(app::SolutionPath("Level_4"));
    std::optional<app::Solution> solution = app::ParseSolution(text, error);
    ASSERT_TRUE(solution) << error;

    auto* player =
        engine::GameObject::Create("TestSolutionPlayer")->AddComponent<app::SolutionPlayer>();
    bool adShown = false;
    const double delay = GetParam().secondsAfterStart;
    player->started = [&] {
        // As the win interstitial of the level before would: the player's own wish is not asked.
        engine::Tweens::DelayedCall(
            static_cast<float>(delay),
            [] { AdsManager::ShowInterstitial(nullptr, "level_start", "", true); }, true);
    };
    player->Play(*solution);
    EXPECT_TRUE(game->WaitUntil(
        [&] {
            adShown = adShown || engine::sdk::AdOverlayView::Current() != nullptr;
            return finished;
        },
        40.0))
        << "Level_4 did not finish with an interstitial " << GetParam().when;
    EXPECT_TRUE(adShown) << "the interstitial never opened";
    EXPECT_TRUE(player->error().empty()) << player->error();
    EXPECT_EQ(player->replays(), GetParam().replays);
    EXPECT_EQ(game->LogCount("Interstitial Click"), 0) << "a recorded action landed on the ad";
    EXPECT_EQ(engine::sdk::AdOverlayView::Current(), nullptr);
    if (EventDispatcher* bus = EventDispatcher::Instance())
        bus->RemoveListener(EventID::FinishLevel,
                            EventHandler::Function(&finished, [](const EventParam&) {}));
}

INSTANTIATE_TEST_SUITE_P(Moments, SolutionPlayerSession,
                         ::testing::Values(AdMoment{"at the level's start", 0.0, 0},
                                           AdMoment{"in the middle of the drag", 1.0, 1}),
                         [](const auto& p) { return std::to_string(p.index); });

}  // namespace
