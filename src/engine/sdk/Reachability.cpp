// Network reachability: follows the --offline setting and the run-time switch.
#include "engine/sdk/Reachability.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine::sdk {

NetworkReachability Reachability::internetReachability() {
    return SdkRuntime::Settings().offline ? NetworkReachability::NotReachable
                                          : NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool Reachability::IsOffline() {
    return SdkRuntime::Settings().offline;
}

void Reachability::SetOffline(bool offline) {
    SdkRuntime::Settings().offline = offline;
}

void Reachability::Toggle() {
    SetOffline(!IsOffline());
    Log::Info(IsOffline() ? "[Network] offline" : "[Network] online");
}

}  // namespace engine::sdk
