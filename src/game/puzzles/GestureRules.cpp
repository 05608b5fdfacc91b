// The gesture rules: the stopwatch of holds and waits, and the turning arithmetic.
#include "game/puzzles/GestureRules.h"

#include <cmath>

namespace gesture_rules {

bool Stopwatch::Step(float seconds, bool counting) {
    if (!counting) {
        elapsed_ = 0;
        return false;
    }
    if (reached_) return false;
    elapsed_ += seconds;
    if (elapsed_ + 1e-5f < goal_) return false;
    reached_ = true;
    return true;
}

namespace {
// The angle in [0, 360).
float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}
}  // namespace

float SweptDegrees(float fromDegrees, float toDegrees) {
    float d = Wrap360(toDegrees - fromDegrees);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float SnapDegrees(float degrees, float stepDegrees) {
    if (stepDegrees <= 0) return degrees;
    return std::round(degrees / stepDegrees) * stepDegrees;
}

bool TurnReaches(float degrees, float goalDegrees) {
    return std::fabs(SweptDegrees(goalDegrees, degrees)) <= 0.25f;
}

}  // namespace gesture_rules
