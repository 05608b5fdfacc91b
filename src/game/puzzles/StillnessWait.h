// "Wait and do nothing": after `seconds` of game time in which nobody touched the screen while
// the level could be played, the `show` objects appear, the `hide` ones go and `action` runs,
// once. Every touch before that starts the wait over and runs `disturbed` (the shy creature
// hides again). A popup over the level stops the clock without starting it over.
//
// In a template, on any object of the level:
//   {"type": "StillnessWait", "level": "Level_43", "seconds": 4,
//    "show": ["Level_43/Out"], "hide": ["Level_43/Hiding"], "action": {"calls": [...]}}
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "game/levelflow/Level.h"
#include "game/puzzles/GestureRules.h"

class StillnessWait : public engine::Behaviour {
  public:
    engine::Ref<Level> level;  // the clock runs only while this level can be played
    float seconds = 4.0f;
    std::vector<engine::Ref<engine::GameObject>> show;
    std::vector<engine::Ref<engine::GameObject>> hide;
    engine::SceneEvent<> action;
    engine::SceneEvent<> disturbed;

    static void Fields(engine::FieldList<StillnessWait>& f);

    void Awake() override;
    void Update() override;

    bool done() const { return watch_.reached(); }
    float waited() const { return watch_.elapsed(); }

  private:
    gesture_rules::Stopwatch watch_{4.0f};
};
