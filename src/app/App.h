// The command line and the run loop of the game.
#pragma once

namespace app {
// Exit status when another run of the game holds the data folder (or it cannot be used at all).
inline constexpr int kExitDataFolderBusy = 3;
int Main(int argc, char** argv);
}  // namespace app
