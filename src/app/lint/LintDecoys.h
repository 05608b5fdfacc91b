// The decoy check: every collider wired to WrongOption, and (when the solution works) every
// enabled collider no point of the solution touches, is tapped alone in a fresh instance; the
// level must not start its win. A decoy that wins is a second answer or a fault in the check.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Solution.h"
#include "app/lint/LintWorld.h"

namespace app::lint {

// What the first instance of a level tells about its colliders, by object name: the instance
// is gone once the level is shown again.
struct DecoyPlan {
    std::set<std::string> solutionParts;  // colliders the solution touches
    std::set<std::string> wrongAnswers;   // colliders wired to WrongOption
    std::set<std::string> enabled;
    std::vector<std::string> colliders;  // every collider, in hierarchy order
};

DecoyPlan PlanDecoys(LintWorld& drive, engine::GameObject& level,
                     const std::optional<Solution>& solution);

// `solved`: the solution works, so the colliders it does not touch are known decoys too.
void CheckDecoys(LintWorld& drive, StageData& stage, const DecoyPlan& plan, bool solved,
                 std::vector<std::string>& problems);

}  // namespace app::lint
