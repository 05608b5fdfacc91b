// The world the level checks play in: shows stages afresh, feeds pointer input (recorded
// solutions through the solution player) and watches for the win events.
#pragma once

#include <string>

#include "app/Solution.h"
#include "app/SolutionPlayer.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"
#include "game/data/StagesAsset.h"
#include "game/levelflow/LevelManager.h"

namespace app::lint {

class LintWorld {
  public:
    explicit LintWorld(engine::World& w);
    ~LintWorld();
    LintWorld(const LintWorld&) = delete;
    LintWorld& operator=(const LintWorld&) = delete;

    // Steps until `done` holds, at most `seconds` of real time; false on timeout.
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = world_.unscaledTime() + seconds;
        while (!done()) {
            if (world_.unscaledTime() > end) return false;
            world_.Step();
        }
        return true;
    }
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    LevelManager* manager();
    // Shows the stage afresh; its level object, or null when none appeared.
    engine::GameObject* Show(StageData& stage);

    bool ToScreen(engine::Vector2 p, bool screen, engine::Vector2& out) const;
    bool ToWorld(engine::Vector2 p, bool screen, engine::Vector2& out) const;
    // Presses and releases at a screen point and lets two frames pass.
    void Tap(engine::Vector2 screen);
    // Plays a recorded solution as autoplay does; empty when every action could be played,
    // else why not.
    std::string Play(const Solution& solution);

    engine::GameObject* FindPath(const std::string& path) const;
    bool won() const { return won_ || finished_; }
    bool finished() const { return finished_; }

  private:
    const void* Owner(EventID id) const;
    engine::World& world_;
    engine::Ref<SolutionPlayer> player_;
    bool won_ = false, finished_ = false;
};

}  // namespace app::lint
