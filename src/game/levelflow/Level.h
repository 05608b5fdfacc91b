// The level base: the answer gate, the result display, the timed win sequence, the hint
// marker, the tutorial and touch-hint timers and the popup pause. Tap levels use it as it is;
// the puzzle kinds derive from it and extend its overridable steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/tween/Tween.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/LevelType.h"
#include "game/levelflow/MainItem.h"

// The hint text a request shows: a level with several targets has one text per target; a level
// with one answer (or none tracked) goes one text deeper with each request, so that a player who
// asks again gets the plainer second hint. `request` counts the earlier requests of the level.
int HintTextIndex(int targetIndex, std::size_t targetCount, int request);

class Level : public engine::Behaviour {
  public:
    // --- settings of the template ---
    // Seconds added per result animation to the wait between the result and the pass report.
    float timeAppearPopupWin = 0.0f;
    // For kinds played to a condition: whether the right option must still be picked after it.
    bool multipleChoice = false;
    engine::Ref<engine::GameObject> tick;  // success mark, shown for 1 s of the win sequence
    std::vector<std::int32_t> levelTutorial{1, 2, 3, 4, 5};        // level numbers with the hand
    std::vector<engine::Ref<engine::SkeletonAnimation>> showAnim;  // shown and animated on success
    std::vector<engine::Ref<engine::SkeletonAnimation>> hideAnim;  // hidden on success
    std::vector<engine::Ref<engine::SpriteRenderer>> showArt;      // pictures shown on success
    std::vector<engine::Ref<engine::SpriteRenderer>> hideArt;      // pictures hidden on success
    engine::Ref<engine::GameObject> hint;  // the hint marker, hidden until a hint is shown
    std::vector<MainItem> listTarget;      // targets for hint bookkeeping
    // Slots of collected items: child i holds, as its first child, the picture of item i.
    engine::Ref<engine::Transform> collectionGroup;

    // --- state ---
    std::int32_t index = 0;           // catalogue index of the stage being played
    bool isPopup = false;             // a popup is open over the level
    bool isPlaying = true;            // the level still accepts answers
    bool checkPassCondition = false;  // right answers count only while true
    LevelType levelType = LevelType::NORMAL;
    float duration2 = 0.0f;  // seconds of the result phase
    // The pending touch-hint suggestion (a real-time delayed call), or a dead handle.
    engine::Tween SuggestTouchHint;
    std::int32_t hintRequests = 0;  // hint texts asked for in this level

    static void Fields(engine::FieldList<Level>& f);

    // Activation step: stage index, the ShowHint registration, LevelContent, the tick hidden,
    // and for tap levels the tutorial path and its timer.
    void OnEnable() override;
    // First-frame step: resumes the music, then the pass condition holds.
    void Start() override;
    // Deactivation step: removes the ShowHint registration.
    void OnDisable() override;

    // Shows the hint marker; unless the payload is false, a tap or option level posts its hint
    // text (the kinds with targets post theirs).
    virtual void ShowHintHandler(const EventParam& payload);
    // Called by the game core whenever the count of open popups changes.
    virtual void SetPopup(bool popup);

    bool canPlay() const { return isPlaying && !isPopup; }
    // The player chose a right answer (wired to the template's controls).
    void RightOption();
    // The player chose a wrong answer.
    void WrongOption();
    // Plays "Collect" and shows the picture of item `i` in the collection tray.
    void CollectItem(int i);
    // Posts HintTextContent with the text this request shows (see HintTextIndex).
    void PostHintText(int targetIndex);
    // Posts HintRemain when no target holds the hint and not every target is finished.
    void CheckHintChosenAndFinish();

    // Switches the result objects and starts their animations ("2", then "3").
    void DisplayResult();
    // Waits `duration` seconds of game time, then loops "3" on every result animation.
    engine::Sequence DisplayAnim(float duration);
    // The win sequence: OnWaitWin, the result wait, the tick, the pass wait, OnCheckLevelPass.
    engine::Sequence WaitAnimWin();
    // Seconds between the tick and the pass report: per result animation, timeAppearPopupWin
    // plus the larger of the running total and that animation's "3" length.
    float duration3() const;
    // Arms the tutorial hand (tutorial levels not yet passed) or the touch-hint suggestion.
    void HandleTutorial(const std::vector<engine::Vector2>& path);

    // The tutorial path of a tap level: on the hint marker, a little up and left, back, (0, 0).
    std::vector<engine::Vector2> NormalTutorialPath() const;

  protected:
    EventHandler showHintHandler() { return EventHandler::Bind(this, &Level::ShowHintHandler); }
};
