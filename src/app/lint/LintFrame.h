// The frame check: what the camera shows of a level's art on the phone screens it must fit.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/world2d/Rect.h"

namespace app::lint {

// On the level's first frame, each visible sprite (cut to the masks it draws inside and to what
// the camera shows on each phone screen) must lie within `frame`, the level frame picture's
// world bounds.
void CheckFrame(const std::string& stage, engine::GameObject& level, const engine::Rect& frame,
                std::vector<std::string>& problems);

}  // namespace app::lint
