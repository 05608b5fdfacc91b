// Magnifier levels: a draggable glass shows a slightly enlarged hidden layer inside its lens.
// When the glass rests over a hidden target the target is found; when all are found the hidden
// layer shows everywhere and the level is won.
#pragma once

#include <vector>

#include "game/levelflow/Level.h"
#include "engine/world2d/LayerMask.h"
#include "game/puzzles/DragDrop.h"

class LevelMagnifier : public Level {
  public:
    // --- settings of the template ---
    engine::Ref<DragDrop> glass;               // the draggable magnifying glass
    engine::Ref<engine::Transform> magnifier;  // the lens centre, the point tested
    engine::LayerMask targetLayer;             // layers of the hidden targets' colliders
    float interval = 1.3f;                     // seconds between lens tests
    float magnifierScaleUp = 1.02f;            // scale of the hidden layer's skeletons
    float magnifierScale = 0.8f;               // resting scale of the glass

    // --- state ---
    float currentInterval = 0.0f;  // game seconds gathered towards the next test

    // Length of the ray cast from the lens centre (a point query: its direction is zero).
    static constexpr float kRayLength = 10.0f;

    LevelMagnifier() { levelType = LevelType::MAGNIFIER; }
    static void Fields(engine::FieldList<LevelMagnifier>& f);

    // On creation: the hidden layer scaled up, the ordinary one drawn outside the lens, and
    // the glass pops in.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // The lens test.
    void Update() override;
    void ShowHintHandler(const EventParam& payload) override;

    // Shows the hidden layer everywhere and puts the glass away.
    void DisplayResultMagnifier();
    // One lens test now, whatever the interval: finds the target under the lens centre.
    void TestLens();
};
