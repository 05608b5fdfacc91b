// The command line and the run loop of the game.
#include "app/App.h"

#include <cstdio>

#include "platform/core/World.h"

namespace app {
int Main(int, char**) {
    engine::World world;
    world.Run(10);
    return 0;
}
}  // namespace app
