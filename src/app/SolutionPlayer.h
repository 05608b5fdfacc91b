// The player of recorded solutions: feeds a level's taps, holds, drags and presses
// (app/Solution.h) through the normal pointer input, as a person would play them. Autoplay,
// the level lint and the simulated players all play solutions through it.
//
// A person does not tap a level that something covers: before each action, and while a hold or
// a drag goes on, the player waits until no full-screen ad, review sheet, splash or popup that
// opened by itself stands over the level, closes what does not close by itself with its close
// button, and plays an interrupted action again from its start. Waits count only the time the
// level was in view.
#pragma once

#include <functional>
#include <string>

#include "app/Solution.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"

namespace app {

class SolutionPlayer final : public engine::Behaviour {
  public:
    // Starts playing `solution` on the current world (a playback in progress is dropped). Once
    // every action is played, the player keeps the level clear until Stop, so a win that an ad
    // interrupts still arrives.
    void Play(Solution solution);
    void Stop();

    // Runs once the level is first in view, right before the first action.
    std::function<void()> started;

    bool playing() const { return playing_.IsRunning(); }
    // Every action was played.
    bool actionsDone() const { return actionsDone_; }
    // Why an action could not be played ("action 2: no active object ..."), or "".
    const std::string& error() const { return error_; }
    // Actions played again because something covered the level meanwhile.
    int replays() const { return replays_; }

    // Whether something stands over the level that a player would wait out or close first.
    static bool LevelCovered();
    // Waits until LevelCovered() is false, closing what a player closes (an ad once its close
    // button shows, the review sheet, the daily reward, the rating popup, a hint text).
    static engine::Sequence ClearScreens();
    // Taps the centre of a UI element through the pointer input; false when it has no rectangle.
    static bool TapUi(engine::GameObject& target);
    // Whether the panels around a button have finished moving in or out (a button still fading
    // in would take the tap before the player could see it).
    static bool PanelSettled(const engine::GameObject& button);

  private:
    engine::Sequence Run(Solution solution);
    // Plays one pointer gesture along `points` (screen pixels); sets `covered` and lifts the
    // finger when something comes over the level before the gesture is over.
    engine::Sequence Gesture(const SolutionAction& action, std::vector<engine::Vector2> points,
                             bool& covered);
    engine::Sequence WaitInView(double seconds);
    // The action's points on the screen; false (with error_) when they cannot be found.
    bool Aim(const SolutionAction& action, size_t n, std::vector<engine::Vector2>& out);

    // The finger of a hold or a drag, so that stopping lifts it.
    void FingerDown(engine::Vector2 at);
    void FingerMove(engine::Vector2 at);
    void FingerUp(engine::Vector2 at);

    engine::SequenceHandle playing_;
    bool fingerDown_ = false;
    engine::Vector2 fingerAt_;
    bool actionsDone_ = false;
    std::string error_;
    int replays_ = 0;
};

}  // namespace app
