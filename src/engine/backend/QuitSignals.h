// Turning the system's requests to stop (interrupt, terminate, hang-up) into a normal quit, so
// the quit callbacks save the player's progress.
#pragma once

namespace engine {

// Installs the handlers (once). A second request while the first is being handled stops the
// program at once, as the signal would have without the game.
void InstallQuitSignalHandlers();
// True once a stop was requested.
bool QuitSignalReceived();
// Forgets a request (tests).
void ClearQuitSignal();

}  // namespace engine
