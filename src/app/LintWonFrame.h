// The lint's look at a won level: nothing the player collected or sent away may linger in the
// picture (a collected piece still drawn, or the rig that carried it still standing).
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// Adds "<stage>: won frame ..." for each leftover in the level as it stands after its win.
void CheckWonFrame(const std::string& stage, engine::GameObject& level,
                   std::vector<std::string>& problems);

}  // namespace app
