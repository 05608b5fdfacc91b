// The answer rules of the level kinds.
#include "game/levelflow/LevelRules.h"

namespace level_rules {

namespace {
// Erased share that counts when any trace will do.
constexpr float kAnyTrace = 0.001f;
}  // namespace

bool DropPasses(std::int32_t side, bool isNear, float distance, engine::Vector3 piece,
                engine::Vector3 target) {
    switch (side) {
        case 1:
            if (piece.y < target.y) return false;
            break;
        case 2:
            if (piece.y > target.y) return false;
            break;
        case 3:
            if (piece.x > target.x) return false;
            break;
        case 4:
            if (piece.x < target.x) return false;
            break;
        default:
            break;
    }
    const float d = engine::Vector3::Distance(piece, target);
    return !(isNear ? d > distance : d < distance);
}

EraseVerdict EraseRelease(const std::vector<float>& erasedShares, bool displayErase,
                          float percentpass) {
    const float threshold = displayErase ? percentpass : kAnyTrace;
    EraseVerdict verdict;
    verdict.cardDone.reserve(erasedShares.size());
    for (const float share : erasedShares) {
        // Only a share below the threshold fails: exactly at it is done.
        const bool done = !(share < threshold);
        verdict.cardDone.push_back(done);
        if (!done) verdict.passes = false;
    }
    return verdict;
}

LensVerdict LensTest(bool hit, const std::vector<LensTarget>& targets) {
    LensVerdict verdict;
    if (!hit) return verdict;
    verdict.allFound = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const bool foundNow = targets[i].underLens && !targets[i].found;
        if (foundNow) verdict.foundNow.push_back(i);
        if (!foundNow && !targets[i].found) verdict.allFound = false;
    }
    return verdict;
}

bool StrokeIsRight(bool touchHint, bool touchWall) {
    return touchHint && !touchWall;
}

}  // namespace level_rules
