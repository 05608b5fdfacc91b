// The report of one finished stroke: its line, and whether it passed over objects tagged
// "Hint" or "Wall". The line-drawing controller posts it with OnCheckLevelPass and the game core
// answers it, so it lives in the game core's layer; valid only during that post.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"

struct CheckData {
    engine::Ref<engine::LineRenderer> lineRenderer;
    bool touchHint = false;
    bool touchWall = false;
};
