// Small helpers of the screens.
#include "ui/Util.h"

#include "platform/core/Log.h"
#include "platform/sdk/Reachability.h"

// Asks the platform layer once for the network state and treats only carrier data or a local
// network as online; either outcome is logged at warning level.
bool Util::InternetConnection() {
    using engine::sdk::NetworkReachability;
    const NetworkReachability r = engine::sdk::Reachability::internetReachability();
    const bool online = r == NetworkReachability::ReachableViaCarrierDataNetwork ||
                        r == NetworkReachability::ReachableViaLocalAreaNetwork;
    engine::Log::Warning(online ? "Have internet connection" : "No internet connection");
    return online;
}
