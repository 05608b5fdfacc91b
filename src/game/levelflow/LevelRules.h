// The rules that decide a level's answer, as pure functions of what the components measured:
// the components read positions, erased shares and ray-cast hits from the scene, and these say
// what they mean, so each rule is pinned down by a table without a scene. They sit beside the
// level base so that the game core (which answers strokes) and the puzzle kinds share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace level_rules {

// Drag levels: whether a piece at `piece` counts as dropped on `target` (world units). `side`
// is the side of the target the piece must be on: 1 top, 2 bottom, 3 left, 4 right (level with
// the target counts for every side), anything else any side. `isNear`: within `distance`;
// otherwise at least `distance` away; exactly at `distance` passes both.
bool DropPasses(std::int32_t side, bool isNear, float distance, engine::Vector3 piece,
                engine::Vector3 target);

struct EraseVerdict {
    std::vector<bool> cardDone;  // per card: erased far enough
    bool passes = true;          // every card is done (true for no cards at all)
};
// Erase levels: the test run on each release, given the erased share (0..1) of each main card.
// A card must reach `percentpass` (exactly at it is done); without `displayErase` any trace
// counts, whatever `percentpass` says (the template's setting itself is left alone).
EraseVerdict EraseRelease(const std::vector<float>& erasedShares, bool displayErase,
                          float percentpass);

struct LensTarget {
    bool underLens = false;  // the collider under the lens centre is this target's
    bool found = false;      // found by an earlier test
};
struct LensVerdict {
    std::vector<std::size_t> foundNow;  // indices of the targets this test finds
    bool allFound = false;              // every target is found once these are
};
// Magnifier levels: one lens test. `hit`: the ray cast from the lens centre met a collider on
// the target layers. With nothing under the lens the test finds nothing and decides nothing.
LensVerdict LensTest(bool hit, const std::vector<LensTarget>& targets);

// Drawing levels: a finished stroke is a right answer only when it reaches the goal (an object
// tagged "Hint") without crossing a "Wall"; any scribble or tap elsewhere is a wrong one.
bool StrokeIsRight(bool touchHint, bool touchWall);

}  // namespace level_rules
