// The command line and the run loop of the game.
#pragma once

namespace app {
int Main(int argc, char** argv);
}
