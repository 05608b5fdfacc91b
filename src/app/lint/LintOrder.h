// The order of the set: the player should not meet the same kind of puzzle twice in a row.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app::lint {

// The puzzle kind of a stage, read from its template's components: "drag", "erase", "find",
// "magnifier", "option", "drawing", or "tap" for a level without a puzzle component.
std::string StageKind(const std::string& stage);

// One line per pair of neighbours of one kind after the first three stages (the tutorials may
// repeat), each stage given with its kind in catalogue order.
std::vector<std::string> OrderProblems(
    const std::vector<std::pair<std::string, std::string>>& stageKinds);

// The catalogue's stages in order, checked as above.
void CheckOrder(const std::vector<std::string>& stages, std::vector<std::string>& problems);

}  // namespace app::lint
