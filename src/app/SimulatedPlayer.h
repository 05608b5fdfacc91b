// A simulated player for content (--monkey SEED --skill S): plays the assembled game level after
// level through the normal pointer input, as a player of that skill would. Each try at a level
// either follows the level's recorded solution (with chance `skill`, more after a hint) or is a
// guess: a tap on something in the picture, or a drag between two things. A guess solves a level
// whose answer is one of few things to tap, and seldom one whose answer is a gesture, so levels
// that hide their answer come out harder in the analytics. After some failed tries the player
// asks the bulb for a hint (paid by an ad); past its patience it gives up the game for good. It
// claims the daily reward when the panel offers it, sometimes doubled by an ad, watches ads to
// their close button, and ends its session after `sessionSeconds`.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/Solution.h"
#include "app/SolutionPlayer.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/sequence/Sequence.h"
#include "game/foundation/EventDispatcher.h"

namespace app {

class SimulatedPlayer final : public engine::Behaviour {
  public:
    std::uint32_t seed = 1;
    double skill = 0.5;         // 0..1: the chance that a try follows the recorded solution
    double sessionSeconds = 0;  // real seconds of play before the player leaves (0: never)

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The session is over: the time is up, or the player gave up or finished the game.
    bool sessionOver() const { return sessionOver_; }
    // The player will not come back (gave up on a level, or every level is done).
    bool leftForGood() const { return leftForGood_; }
    int levelsPassed() const { return levelsPassed_; }
    int tries() const { return tries_; }
    int hints() const { return hints_; }

    void FinishLevelHandler(const EventParam& payload);

  private:
    enum class Phase { Looking, Trying, Watching, Won };
    template <class F>
    void ForEachRegistration(F&& f);
    // Whatever stands over the level first: the daily reward's claim, ads, popups.
    bool HandleScreens();
    void StartTry();
    void Guess();
    void AskForHint();
    void EndSession(bool forGood);
    const Solution* SolutionOf(const std::string& stage);
    double Now() const;

    engine::RandomStream random_{1};
    engine::Ref<SolutionPlayer> solver_;
    engine::SequenceHandle clearing_;
    Phase phase_ = Phase::Looking;
    double phaseUntil_ = 0;  // real seconds: the end of the current look, try or watch
    double dailySeen_ = -1;  // real seconds: when the daily reward's card was first seen
    bool dailyDecided_ = false;
    double adCloseAt_ = 0;  // real seconds: the next tap on an ad's close button
    std::string stage_;     // the level being played
    int failedTries_ = 0;   // on the current level
    int patience_ = 0;      // failed tries on one level before the player gives up
    bool hinted_ = false;   // a hint was shown on the current level
    bool sessionOver_ = false, leftForGood_ = false;
    int levelsPassed_ = 0, tries_ = 0, hints_ = 0;
    std::map<std::string, Solution> solutions_;
};

// Adds a simulated player to the current world.
SimulatedPlayer* StartSimulatedPlayer(std::uint32_t seed, double skill, double sessionSeconds);

}  // namespace app
