// The screens check: texts and controls sized for the narrowest phone the game is made for.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace app::lint {

// On a phone 360 CSS pixels wide (the 1080-unit canvas scales with the width), no text under
// `ui` may go below 12 CSS pixels, even where best fit shrinks it, and no button or switch may be
// smaller than 44 CSS pixels to touch (its rectangle with its image's touch margin). One
// "screens: <object>: ..." line per problem.
void CheckScreens(const engine::GameObject& ui, std::vector<std::string>& problems);

}  // namespace app::lint
