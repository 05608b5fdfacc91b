// The simulated player: looks, tries (the recorded solution or a guess), asks for hints, gives up.
// A frame-by-frame state machine: every gesture goes through the solution player.
#include "app/SimulatedPlayer.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/storage/Files.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/Physics2D.h"
#include "game/data/DataManager.h"
#include "game/levelflow/GameCoreManager.h"
#include "game/levelflow/LevelBus.h"

namespace app {
namespace {

constexpr const char* kSplash = "UI/Splash";
constexpr const char* kDailyCard = "UI/Daily/Card";
constexpr const char* kDailyClaim = "UI/Daily/Card/Claim";
constexpr const char* kDailyClaimDouble = "UI/Daily/Card/ClaimDouble";
constexpr const char* kBulb = "UI/Ingame/Top/Hint";
constexpr const char* kVictoryNext = "UI/Victory/Card/Next";
// Real seconds a player waits for the daily reward's claim buttons (they come with a ready ad).
constexpr double kDailyPatienceSeconds = 10.0;
// Real seconds after a try for its result to show (the win sequence takes a few).
constexpr double kWatchSeconds = 5.0;
// The win interstitial comes a moment after the win, over the victory popup.
constexpr double kWinAdSeconds = 1.5;

engine::GameObject* Shown(const char* path) {
    engine::GameObject* g = FindObjectByPath(*engine::World::current(), path);
    return g && g->activeInHierarchy() ? g : nullptr;
}

GameCoreManager* FindGameCore() {
    for (const auto& root : engine::World::current()->roots())
        for (GameCoreManager* g : root->GetComponentsInChildren<GameCoreManager>(true))
            return g;
    return nullptr;
}

}  // namespace

SimulatedPlayer* StartSimulatedPlayer(std::uint32_t seed, double skill, double sessionSeconds) {
    auto* player = engine::GameObject::Create("SimulatedPlayer")->AddComponent<SimulatedPlayer>();
    player->seed = seed;
    player->skill = std::clamp(skill, 0.0, 1.0);
    player->sessionSeconds = sessionSeconds;
    return player;
}

template <class F>
void SimulatedPlayer::ForEachRegistration(F&& f) {
    f(EventID::FinishLevel, EventHandler::Bind(this, &SimulatedPlayer::FinishLevelHandler));
}

void SimulatedPlayer::Awake() {
    solver_ = gameObject()->AddComponent<SolutionPlayer>();
}

void SimulatedPlayer::Start() {
    random_.Seed(seed);
}

void SimulatedPlayer::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void SimulatedPlayer::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

double SimulatedPlayer::Now() const {
    return engine::World::current()->unscaledTime();
}

const Solution* SimulatedPlayer::SolutionOf(const std::string& stage) {
    if (auto it = solutions_.find(stage); it != solutions_.end())
        return it->second.actions.empty() ? nullptr : &it->second;
    Solution& slot = solutions_[stage];
    std::string error;
    if (engine::FileValue<std::string> text = engine::ReadFileText(SolutionPath(stage)); text.ok())
        if (std::optional<Solution> s = ParseSolution(text.value, error)) slot = std::move(*s);
    return slot.actions.empty() ? nullptr : &slot;
}

void SimulatedPlayer::EndSession(bool forGood) {
    sessionOver_ = true;
    leftForGood_ = leftForGood_ || forGood;
    if (SolutionPlayer* s = solver_.get()) s->Stop();
    engine::Application::Quit();
}

void SimulatedPlayer::Update() {
    if (sessionOver_) return;
    if (sessionSeconds > 0 && Now() >= sessionSeconds && !engine::sdk::AdOverlayView::Current()) {
        EndSession(false);
        return;
    }
    if (clearing_.IsRunning()) return;
    SolutionPlayer* solver = solver_.get();
    if (!solver) return;
    if (phase_ != Phase::Trying && HandleScreens()) return;
    const StageData* stage = DataManager::CurrentStage();
    if (!stage) return;
    if (stage->name != stage_ && phase_ != Phase::Won) {
        // A new level: a fresh look, and this player's patience for it.
        stage_ = stage->name;
        failedTries_ = 0;
        hinted_ = false;
        patience_ = 3 + static_cast<int>(random_.Below(4)) + static_cast<int>(skill * 8);
        phase_ = Phase::Looking;
        phaseUntil_ = Now() + random_.Range(1.5f, 5.0f);
    }
    switch (phase_) {
        case Phase::Looking:
            if (Now() >= phaseUntil_) StartTry();
            break;
        case Phase::Trying:
            if (!solver->playing() || solver->actionsDone()) {
                solver->Stop();
                phase_ = Phase::Watching;
                phaseUntil_ = Now() + kWatchSeconds;
            }
            break;
        case Phase::Watching:
            if (Now() < phaseUntil_) break;
            ++failedTries_;
            if (failedTries_ >= patience_) {
                EndSession(true);  // this level beat the player
                break;
            }
            // A player stuck for a while asks the bulb, which shows where the answer is.
            if (!hinted_ && failedTries_ >= 2 && random_.value() < 0.6f) AskForHint();
            phase_ = Phase::Looking;
            phaseUntil_ = Now() + random_.Range(1.0f, 4.0f);
            break;
        case Phase::Won:
            if (Now() < phaseUntil_) break;
            if (engine::GameObject* next = Shown(kVictoryNext);
                next && SolutionPlayer::PanelSettled(*next)) {
                const StagesAsset* stages = DataManager::stagesAsset();
                const bool last =
                    stages && !stages->list.empty() && stages->list.back().name == stage_;
                SolutionPlayer::TapUi(*next);
                if (last) {
                    EndSession(true);  // every level is done
                    break;
                }
                phase_ = Phase::Looking;
                stage_.clear();
            }
            break;
    }
}

bool SimulatedPlayer::HandleScreens() {
    if (Shown(kSplash)) return true;  // nothing can be pressed under it
    // An ad (the app-open one over a later start, a hint's, a win's) plays to its close button.
    if (engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current()) {
        if (dailySeen_ >= 0) dailySeen_ = Now();  // the daily reward's buttons wait for it too
        if (!ad->closeVisible()) return true;
        if (engine::Transform* close = ad->transform()->Find("Close");
            close && close->gameObject()->activeInHierarchy() && Now() >= adCloseAt_) {
            SolutionPlayer::TapUi(*close->gameObject());
            adCloseAt_ = Now() + 0.5;  // one tap, then a look
        }
        return true;
    }
    // The daily reward opens by itself on a new day: most players take it, some doubled.
    if (Shown(kDailyCard) && !dailyDecided_) {
        if (dailySeen_ < 0) dailySeen_ = Now();
        engine::GameObject* claim = Shown(kDailyClaim);
        engine::GameObject* twice = Shown(kDailyClaimDouble);
        if (claim && twice && SolutionPlayer::PanelSettled(*claim)) {
            dailyDecided_ = true;
            const float pick = random_.value();
            if (pick < 0.45f)
                SolutionPlayer::TapUi(*twice);
            else if (pick < 0.9f)
                SolutionPlayer::TapUi(*claim);
            return true;  // the rest (the ad, the panel closing) is cleared next frame on
        }
        if (Now() - dailySeen_ < kDailyPatienceSeconds) return true;
        dailyDecided_ = true;  // no ad came: closed without a claim
    }
    if (!SolutionPlayer::LevelCovered()) return false;
    clearing_ = StartSequence(SolutionPlayer::ClearScreens());
    return true;
}

void SimulatedPlayer::StartTry() {
    ++tries_;
    const double readChance = hinted_ ? 0.5 + 0.5 * skill : skill;
    const Solution* solution = SolutionOf(stage_);
    if (solution && random_.value() < readChance) {
        solver_->Play(*solution);
    } else {
        Guess();
    }
    phase_ = Phase::Trying;
}

void SimulatedPlayer::Guess() {
    // Something in the picture that a finger would aim at: a point inside a collider.
    std::vector<engine::Collider2D*> targets;
    GameCoreManager* core = FindGameCore();
    for (engine::Collider2D* c : engine::Physics2D::colliders())
        if (c && c->enabled() && c->gameObject()->activeInHierarchy() &&
            !(core && core->maskCollider.get() == c->gameObject()))
            targets.push_back(c);
    auto pointIn = [&](engine::Collider2D* c) {
        const engine::Rect b = c->bounds();
        return engine::Vector2{b.x + b.width * random_.Range(0.3f, 0.7f),
                               b.y + b.height * random_.Range(0.3f, 0.7f)};
    };
    Solution guess;
    guess.level = stage_;
    SolutionAction a;
    if (targets.empty()) {
        a.kind = SolutionAction::Kind::Tap;
        a.points.push_back({random_.Range(-2.0f, 2.0f), random_.Range(-2.0f, 2.0f)});
    } else if (random_.value() < 0.7f || targets.size() < 2) {
        a.kind = SolutionAction::Kind::Tap;
        a.points.push_back(
            pointIn(targets[random_.Below(static_cast<std::uint32_t>(targets.size()))]));
    } else {
        a.kind = SolutionAction::Kind::Drag;
        a.seconds = random_.Range(0.4f, 1.2f);
        for (int i = 0; i < 2; ++i)
            a.points.push_back(
                pointIn(targets[random_.Below(static_cast<std::uint32_t>(targets.size()))]));
    }
    guess.actions.push_back(std::move(a));
    solver_->Play(std::move(guess));
}

void SimulatedPlayer::AskForHint() {
    engine::GameObject* bulb = Shown(kBulb);
    if (!bulb) return;
    hinted_ = true;
    ++hints_;
    SolutionPlayer::TapUi(*bulb);
}

void SimulatedPlayer::FinishLevelHandler(const EventParam& /*payload*/) {
    if (sessionOver_) return;
    if (SolutionPlayer* s = solver_.get()) s->Stop();
    ++levelsPassed_;
    phase_ = Phase::Won;
    phaseUntil_ = Now() + kWinAdSeconds;
}

}  // namespace app
