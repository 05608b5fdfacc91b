// Erase levels: the answer hides under scratch cards the player rubs away. An eraser follows
// the finger with a smoothing cycle; each release tests the required cards against the erased
// share, and success uncovers every card and starts the win sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "game/levelflow/Level.h"
#include "engine/core/Application.h"
#include "engine/render/ScratchCard.h"

class LevelErase : public Level {
  public:
    // --- settings of the template ---
    std::vector<engine::Ref<engine::ScratchCard>> mainEraseList;  // cards that must be erased
    std::vector<engine::Ref<engine::ScratchCard>> subEraseList;   // uncovered on success only
    engine::Ref<engine::GameObject> eraser;  // follows the finger while it is down
    bool displayErase = true;  // true: each main card must reach percentpass; false: any trace
    float percentpass = 0.5f;  // required erased share of a main card, 0..1
    std::int32_t interpolationFramesCount = 45;  // frames of the eraser's smoothing cycle
    float DefaultZ = 9.0f;  // depth before the camera at which the finger becomes a world point

    // --- state ---
    engine::Vector3 virtualKeyPosition;  // last finger position, screen pixels (z = 0)
    std::int32_t elapsedFrames = 0;      // position in the smoothing cycle
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;

    LevelErase() { levelType = LevelType::ERASE; }
    static void Fields(engine::FieldList<LevelErase>& f);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // Finger position, eraser motion and the release test.
    void Update() override;
    void ShowHintHandler(const EventParam& payload) override;
    // Stores the pause and switches finger input on every card off (paused) or on.
    void SetPopup(bool popup) override;

    // Holding any draggable piece pauses erasing; its drop reopens it.
    void IsDragHandler(const EventParam& payload);
    void CheckDragHandler(const EventParam& payload);

    // The test run on each release; public for the level's own tools.
    void ReleaseTest();

  private:
    EventHandler isDragHandler() { return EventHandler::Bind(this, &LevelErase::IsDragHandler); }
    EventHandler checkDragHandler() {
        return EventHandler::Bind(this, &LevelErase::CheckDragHandler);
    }
    void MoveEraser();
};
