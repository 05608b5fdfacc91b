// Recorded solutions: the timed taps, holds, drags and presses the autoplay runner plays.
//
// Solution file:
//   {"level": "Level_1", "actions": [
//       {"do": "wait", "seconds": 0.5},
//       {"do": "tap", "world": [1.1, -0.8]},                  // or "screen": [px, py]
//       {"do": "hold", "world": [0, 0], "seconds": 1.2},       // press, hold, release
//       {"do": "drag", "world": [[0, 0], [1, 1], [2, 0]], "seconds": 0.8},
//       {"do": "press", "object": "Canvas/Popup/ButtonNext"},  // a named object's centre
//       {"do": "hold", "object": "Level_9/Button", "seconds": 2},      // hold a named object
//       {"do": "drag", "from": "UI/Ingame/Top/Hint", "world": [[0, 1]], "seconds": 0.8}],
//    "wrong": [[{"do": "tap", "world": [-2, -0.8]}]]}                // optional, see below
// World points are world units; screen points are pixels from the bottom-left corner. A named
// object is aimed at its centre: a UI element's rectangle, else its collider, else its
// position. A drag "from" an object starts there and goes on through its points (one or more).
// "wrong" lists the obvious answers a player tries first, each a list of actions played alone
// from a fresh instance: the lint checks that none of them wins, so the trick stays a trick.
// The game never reads these files.
#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace app {

struct SolutionAction {
    enum class Kind { Wait, Tap, Hold, Drag, Press };
    Kind kind = Kind::Wait;
    double seconds = 0;                   // wait, hold and drag length (real seconds)
    bool screen = false;                  // points are screen pixels instead of world units
    std::vector<engine::Vector2> points;  // one for tap and hold, two or more for drag
    // press, hold or the start of a drag: "/"-joined path from a root object ("" for none)
    std::string object;
};

struct Solution {
    std::string level;
    std::vector<SolutionAction> actions;
    std::vector<std::vector<SolutionAction>> wrongTries;  // each must leave the level unsolved
};

// Parses a solution; on failure returns nothing and sets `error`.
std::optional<Solution> ParseSolution(std::string_view json, std::string& error);
// content/levels/<stage>.solution.json.
std::filesystem::path SolutionPath(const std::string& stageName);

// The point `along` (same units as the points) from the start of the path through `points`;
// the last point past its end.
engine::Vector2 PointAlongPath(const std::vector<engine::Vector2>& points, double along);

// The object at a path like "UI/Daily/Card/Close" in `world` (a root, then children by name).
engine::GameObject* FindObjectByPath(engine::World& world, const std::string& path);

}  // namespace app
