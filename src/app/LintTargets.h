// The lint's check that a finger can hit what a level asks it to hit: the spots where a piece is
// dropped and the hidden targets a magnifier looks for.
#pragma once

#include <string>
#include <vector>

#include "engine/world2d/Rect.h"

namespace engine {
class GameObject;
}

namespace app {

// World units at the reference screen (1080 x 1920: 192 pixels, about 1.2 cm on a phone, per
// unit). A fingertip covers about 0.8 of a unit, and the centre of a dragged piece cannot get
// nearer to the frame's edge than about half a piece.
constexpr float kFingerWidth = 0.8f;      // a near drop spot accepts at least this far off it
constexpr float kLensSlack = 0.4f;        // a magnifier target reaches this far from its centre
constexpr float kPieceHalfExtent = 0.6f;  // a piece's centre stays this far inside the frame

// Adds "<stage>: ..." for every drop spot or magnifier target a finger would miss:
// - a drop near a spot must be accepted within kFingerWidth of it;
// - a drop away from a spot must be accepted in every corner of the frame (inset by
//   kPieceHalfExtent), since "far away" is where a player puts it;
// - a magnifier target's collider must reach kLensSlack from its centre in every direction.
void CheckFingerTargets(const std::string& stage, engine::GameObject& level,
                        const engine::Rect& frame, std::vector<std::string>& problems);

}  // namespace app
