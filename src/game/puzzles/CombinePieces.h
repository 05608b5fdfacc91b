// The first step of a two-step chain: dropping `piece` on `partner` (within `distance` world
// units, both shown) makes something new. The `hide` objects go (usually the two ingredients),
// the `show` objects appear (the result, often the main piece of a drag level, which takes no
// drop while it is hidden), "Collect" plays and `action` runs, once. Dropping the piece
// anywhere else lets it spring home as usual.
//
// In a template, beside the pieces:
//   {"type": "CombinePieces", "piece": "Level_46/Pebbles", "partner": "Level_46/Jug",
//    "distance": 0.9, "hide": ["Level_46/Pebbles", "Level_46/Jug"], "show": ["Level_46/FullJug"]}
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneEvent.h"
#include "game/foundation/EventDispatcher.h"
#include "game/puzzles/DragDrop.h"

class CombinePieces : public engine::Behaviour {
  public:
    engine::Ref<DragDrop> piece;
    engine::Ref<engine::Transform> partner;
    float distance = 0.8f;
    std::vector<engine::Ref<engine::GameObject>> hide;
    std::vector<engine::Ref<engine::GameObject>> show;
    engine::SceneEvent<> action;

    static void Fields(engine::FieldList<CombinePieces>& f);

    void OnEnable() override;
    void OnDisable() override;

    // Tests the piece where it is now; combines on a first success. True once combined.
    bool TryCombine();
    bool combined() const { return combined_; }

  private:
    void CheckDragHandler(const EventParam&) { TryCombine(); }
    EventHandler checkDragHandler() {
        return EventHandler::Bind(this, &CombinePieces::CheckDragHandler);
    }
    bool combined_ = false;
};
