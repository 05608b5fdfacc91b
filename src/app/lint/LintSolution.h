// The solution checks: the stage's recorded solution, played from a fresh instance through the
// pointer input, reaches FinishLevel, and none of its wrong tries does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Lint.h"
#include "app/Solution.h"
#include "app/lint/LintWorld.h"

namespace app::lint {

// The stage's recorded solution, or nothing (with a problem) when it is missing or broken.
std::optional<Solution> ReadStageSolution(const std::string& stage,
                                          std::vector<std::string>& problems);

// True when the solution wins the level; the visitor sees the won level.
bool CheckSolution(LintWorld& drive, StageData& stage, const Solution& solution,
                   const LintFrameVisitor& visitor, std::vector<std::string>& problems);

// Each of the solution's wrong tries, played alone from a fresh instance, leaves the level
// unsolved: the obvious answer a player tries first must not be the right one.
void CheckWrongTries(LintWorld& drive, StageData& stage, const Solution& solution,
                     std::vector<std::string>& problems);

}  // namespace app::lint
