// Network reachability as the device reports it, switchable for tests and players.
#pragma once

namespace engine::sdk {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Reachability {
  public:
    // The desktop stand-in reports a local area network unless switched off.
    static NetworkReachability internetReachability();
    static bool IsOffline();
    static void SetOffline(bool offline);
    // Flips the switch and logs the new state (the desktop key does this).
    static void Toggle();
};

}  // namespace engine::sdk
