// One tappable piece of evidence in a find level: a tap zooms it to the centre of the view over
// a dimming backdrop, closing it sends it back and counts it as collected. The first zoom-in
// posts FindEvidence, the first zoom-out CollectEvidence, each with the piece as payload.
//
// Children: every child but the last is a detail picture shown only while zoomed in; the last
// child is the hint sprite, inactive at start.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/Skeleton.h"
#include "game/puzzles/Button2D.h"

class Evidence : public engine::Behaviour {
  public:
    // Sorting orders while zoomed in: the piece over its details, both over the backdrop.
    static constexpr int kZoomedOrder = 101;
    static constexpr int kZoomedDetailOrder = 100;

    engine::Ref<Button2D> bgFade;  // full-screen backdrop; pressing it closes the piece
    bool isShow = false;           // zoomed in and settled
    engine::Ref<engine::SpriteRenderer> spr;
    std::int32_t orderLayer = 0;  // the sprite's sorting order in the scene
    engine::Vector3 saveScale{1, 1, 1};
    engine::Vector3 savePos{};
    float timeAnim = 0.3f;  // zoom seconds
    bool isDone = false;    // collected once; events are posted only before this
    bool isAnimating = false;
    bool isPlaying = true;     // taps are accepted
    float timeDisable = 0.5f;  // real seconds after a zoom-in during which closing is blocked
    bool tempDisable = false;

    static void Fields(engine::FieldList<Evidence>& f);

    void Start() override;

    // The tap entry point (wired to a Button2D on the piece).
    void TouchEvidence();
    void Show();
    // Also what the backdrop calls while the piece is shown.
    void Hide();

  private:
    engine::BoneFollower* ParentFollower() const;
    void SetDetails(bool active, int order);
};
