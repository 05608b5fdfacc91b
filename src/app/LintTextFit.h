// The lint's check that every level's texts fit their boxes on the phone screens: the question
// in the game's header, the hints in the hint popup and the win text in the victory popup (where
// it must stay clear of the stars), in every language, without shrinking below a readable size.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Smallest size a text may shrink to, canvas units at the 1080-unit-wide reference canvas: 11
// CSS pixels on a 360-pixel-wide phone.
constexpr float kReadableTextSize = 33.0f;

// The screens the texts must fit (pixels).
constexpr int kTextScreens[2][2] = {{1080, 1920}, {1080, 2400}};

// Adds "<stage>: text <key> (<language>) ..." for each text that does not fit. `world` holds the
// loaded game scene; its screens are laid out at each size in turn and the old size restored.
void CheckTextsFit(engine::World& world, const std::vector<std::string>& stages,
                   std::vector<std::string>& problems);

}  // namespace app
