// An option level: a character and numbered options. A choice plays the option's animation on
// the character (and its neighbour's on a second skeleton), then the losing or the winning
// scene. A template may name the option that wins; then a wrong pick always loses and the named
// one always wins. Without one, whatever is picked, the first choice loses and every later one
// wins. A lost scene is reset so that the player can choose again.
//
// Presentation 1 shows exactly the steps that play; presentation 2 leaves hidden steps as they
// are, plays the second skeleton only on wins and runs the character at double speed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "game/levelflow/Level.h"
#include "game/puzzles/OptionRule.h"
#include "game/puzzles/WinLoseAnim.h"

class LevelCreativeOne : public Level {
  public:
    std::int32_t optionCount = 0;                           // options are numbered 1..optionCount
    engine::Ref<engine::SkeletonAnimation> optionAnimMain;  // the character: "1", "2", ..., "idle"
    engine::Ref<engine::SkeletonAnimation> optionAnimSub;   // optional; also "1", "2", ...
    std::vector<WinLoseAnim> optionAnimLose;
    std::vector<WinLoseAnim> optionAnimWin;
    std::int32_t type = 1;           // presentation: 1 or 2
    std::int32_t step = 0;           // choices made
    bool isDisplay = false;          // a choice is being played out; others are ignored
    std::int32_t randomLose = 1;     // leading choices that lose
    float timeScale = 1.0f;          // playback speed of the character's option animations
    std::int32_t winningOption = 0;  // the right answer (1-based); 0: the first pick loses

    LevelCreativeOne() { levelType = LevelType::OPTION; }

    static void Fields(engine::FieldList<LevelCreativeOne>& f);

    void Start() override;

    // The player picked option `option` (1-based).
    void ChoseOption(int option);
    // A choice without an option index: the level picks one.
    void ChoseOptionDefault();
    void ChoseOptionAfterWait();
    void DisplayOption(int option, bool isWin);
    // Length of the named animation; 0 (logged) when it cannot be read; never negative.
    float GetDuration(const std::string& animName, engine::SkeletonAnimation* anim) const;
    // Starts the named animation once at the given speed; a failure is logged and ignored.
    void DisplayAnim(const std::string& animName, engine::SkeletonAnimation* anim, float speed);
    using Level::DisplayAnim;
    engine::Sequence DisplayResultAnim(float duration, bool isWin);

  private:
    bool CanChoose() const { return isPlaying && !isPopup && !isDisplay; }
    OptionRule Rule() const { return {winningOption, randomLose}; }
    void Loop(engine::SkeletonAnimation* anim, const std::string& name, float speed);
    // Loops "idle" on `anim` when it has one.
    void Rest(engine::SkeletonAnimation* anim, float speed);
};
