// The lint's finger check on drop spots and magnifier targets.
#include "app/LintTargets.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/world2d/Collider2D.h"
#include "game/levelflow/LevelRules.h"
#include "game/puzzles/LevelDrag.h"
#include "game/puzzles/LevelMagnifier.h"

namespace app {
namespace {

std::string Units(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

void CheckDrop(const std::string& stage, const LevelDrag& drag, const engine::Rect& frame,
               std::vector<std::string>& problems) {
    if (!drag.InteractionInfo.target) return;
    const engine::Vector3 spot = drag.InteractionInfo.target->position();
    const std::string name = drag.InteractionInfo.target->gameObject()->name();
    if (drag.isNear) {
        if (drag.distance < kFingerWidth)
            problems.push_back(stage + ": drop spot " + name + " accepts the piece only within " +
                               Units(drag.distance) + " world units; a finger needs " +
                               Units(kFingerWidth));
        return;
    }
    const float x0 = frame.xMin() + kPieceHalfExtent, x1 = frame.xMax() - kPieceHalfExtent;
    const float y0 = frame.yMin() + kPieceHalfExtent, y1 = frame.yMax() - kPieceHalfExtent;
    const struct {
        const char* name;
        float x, y;
    } corners[] = {{"bottom left", x0, y0},
                   {"bottom right", x1, y0},
                   {"top left", x0, y1},
                   {"top right", x1, y1}};
    for (const auto& c : corners)
        if (!level_rules::DropPasses(drag.restrictDirection, false, drag.distance,
                                     {c.x, c.y, spot.z}, spot))
            problems.push_back(stage + ": the piece dropped in the " + c.name + " corner (" +
                               Units(c.x) + ", " + Units(c.y) + ") is not far enough from " + name +
                               " (a drop away must count anywhere a player would put it)");
}

void CheckLens(const std::string& stage, const LevelMagnifier& magnifier,
               std::vector<std::string>& problems) {
    for (const MainItem& item : magnifier.listTarget) {
        if (!item.transform) continue;
        const engine::Collider2D* col =
            item.transform->gameObject()->GetComponent<engine::Collider2D>();
        const std::string name = item.transform->gameObject()->name();
        if (!col) {
            problems.push_back(stage + ": magnifier target " + name + " has no collider");
            continue;
        }
        const engine::Rect b = col->bounds();
        const engine::Vector2 centre{b.x + b.width / 2, b.y + b.height / 2};
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;  // every 45 degrees
            const engine::Vector2 p{centre.x + kLensSlack * std::cos(a),
                                    centre.y + kLensSlack * std::sin(a)};
            if (col->OverlapPoint(p)) continue;
            problems.push_back(stage + ": magnifier target " + name + " is smaller than " +
                               Units(kLensSlack) +
                               " world units from its centre; the lens would have to sit on it "
                               "to the pixel");
            break;
        }
    }
}

}  // namespace

void CheckFingerTargets(const std::string& stage, engine::GameObject& level,
                        const engine::Rect& frame, std::vector<std::string>& problems) {
    if (const LevelDrag* drag = level.GetComponent<LevelDrag>())
        CheckDrop(stage, *drag, frame, problems);
    if (const LevelMagnifier* magnifier = level.GetComponent<LevelMagnifier>())
        CheckLens(stage, *magnifier, problems);
}

}  // namespace app
