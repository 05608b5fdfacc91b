// The report of one finished stroke: its line, and whether it passed over objects tagged
// "Hint" or "Wall". Posted with OnCheckLevelPass; valid only during that post.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"

struct CheckData {
    engine::Ref<engine::LineRenderer> lineRenderer;
    bool touchHint = false;
    bool touchWall = false;
};
