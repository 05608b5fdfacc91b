// Drag levels: move the main piece onto (or away from) a target. A good drop plays the drop
// animations group after group, freezes the pieces and hands over to the win sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "game/levelflow/Level.h"
#include "game/puzzles/DragDrop.h"
#include "game/puzzles/DragInterationInfo.h"

class LevelDrag : public Level {
  public:
    // --- settings of the template ---
    engine::Ref<DragDrop> mainDrag;               // the piece that must be dropped
    std::vector<engine::Ref<DragDrop>> subDrags;  // other loose pieces
    DragInterationInfo InteractionInfo;           // drop target and drop animations
    float distance = 0.3f;                        // world units
    bool isNear = true;  // true: close enough to the target wins; false: far enough away
    // Side of the target the piece must be on: 0 any, 1 top, 2 bottom, 3 left, 4 right.
    std::int32_t restrictDirection = 0;
    bool mouseUpDrag = true;        // the periodic check waits until the main piece is let go
    bool isChangePosition = false;  // on success, snap the main piece to targetChange
    engine::Ref<engine::Transform> targetChange;
    float interval = 1.0f;  // seconds between periodic checks

    // --- state ---
    float currentInterval = 0.0f;  // game seconds gathered towards the next periodic check
    bool isAnimPlaying = false;    // the drop animations are running

    LevelDrag() { levelType = LevelType::DRAG; }
    static void Fields(engine::FieldList<LevelDrag>& f);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // The periodic drop check.
    void Update() override;
    void ShowHintHandler(const EventParam& payload) override;

    // The drop test; on a first success it starts the success sequence. True when the piece
    // is where it must be.
    bool CheckDrag();
    void CheckDragHandler(const EventParam& payload);

    // Plays the drop animations group after group; sets duration2 to their total length.
    engine::Sequence PlayAnimInOrder(std::vector<engine::Ref<engine::SkeletonAnimation>> anims);
    // Freezes the pieces, then (unless multipleChoice) the result and the win sequence.
    engine::Sequence FinishStepByStep(MainItem* item);

  private:
    EventHandler checkDragHandler() {
        return EventHandler::Bind(this, &LevelDrag::CheckDragHandler);
    }
    void OnSuccess();
    bool succeeded_ = false;  // the success sequence has started (it runs once per level)
};
