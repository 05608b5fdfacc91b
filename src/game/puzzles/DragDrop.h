// A draggable sprite: follows the finger while pressed (keeping its offset to it), is drawn on
// top meanwhile, announces press and release on the bus, and can spring back home after a drop.
// Drag levels move their pieces with it, erase levels pause while one is held, and magnifier
// levels use one as the glass.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serialize/Reflect.h"

class DragDrop : public engine::Behaviour {
  public:
    bool isDragging = false;        // between a press on the object and the release
    bool isPlaying = false;         // set on the first frame; while false the object stays put
    bool alreadyPlaySound = false;  // "Move_Drag" was played during the current drag
    bool autoBack = true;           // on release: post CheckDrag and return home
    engine::Vector3 mouseDragStartPosition;   // world point under the finger at the press
    engine::Vector3 spriteDragStartPosition;  // object position at the press
    engine::Vector3 originPos;                // object position on its first frame (home)
    engine::Ref<engine::SpriteRenderer> spr;  // the object's own sprite, may be absent
    std::int32_t orderLayer = 0;              // the sprite's sorting order on the first frame

    // Sorting order of the sprite while it is dragged (above the scene).
    static constexpr std::int32_t kDragSortingOrder = 100;
    // Real seconds between a drop and the return home.
    static constexpr float kBackDelaySeconds = 0.1f;
    // World units the object must leave home by before the drag sound plays.
    static constexpr float kSoundDistance = 0.1f;

    static void Fields(engine::FieldList<DragDrop>& f);

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    // Puts the object back home and plays its skeleton's rest pose "1" once, if it has one.
    void BackToOriginPos();

  private:
    // The pointer as a world point at screen depth 0.
    static engine::Vector3 PointerWorld();
};
