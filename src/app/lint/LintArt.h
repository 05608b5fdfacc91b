// The art check: the stage's template can be read, and every sprite and skeleton it names
// (and every sprite those skeletons name) exists.
#pragma once

#include <string>
#include <vector>

namespace app::lint {

void CheckArt(const std::string& stage, std::vector<std::string>& problems);

}  // namespace app::lint
