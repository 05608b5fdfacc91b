// Small helpers of the screens.
#include "game/ui/Util.h"

#include "engine/core/Log.h"
#include "engine/sdk/Reachability.h"

bool Util::InternetConnection() {
    using engine::sdk::NetworkReachability;
    const NetworkReachability r = engine::sdk::Reachability::internetReachability();
    const bool online = r == NetworkReachability::ReachableViaCarrierDataNetwork ||
                        r == NetworkReachability::ReachableViaLocalAreaNetwork;
    engine::Log::Warning(online ? "Have internet connection" : "No internet connection");
    return online;
}
