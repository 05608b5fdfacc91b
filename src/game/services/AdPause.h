// Pausing the game under a full-screen ad: time scale 0 and the music paused, both put back to
// what they were before the ad, however the ad ends.
#pragma once

class AdPause {
  public:
    // pause = true: remembers the time scale and whether music played, then stops both (a
    // second pause while paused changes nothing). pause = false: puts both back, once.
    static void Set(bool pause);
    static bool paused();
    static void Reset();
};
