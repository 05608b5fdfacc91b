// The services' command-line flags and keys.
#include "app/ServiceOptions.h"

#include "app/Options.h"
#include "engine/core/Application.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkRuntime.h"

namespace app {

void ApplyServiceOptions(const Options& o, bool headless) {
    engine::sdk::SdkSettings& s = engine::sdk::SdkRuntime::Settings();
    s.offline = o.offline;
    s.editor = o.editor;
    s.ads = o.ads;
    s.remoteConfigUrl = o.remoteConfigUrl;
    // Nobody taps the close button of a headless ad: it closes a moment after it ends. A
    // headless run only draws when it takes screenshots; otherwise a banner is a log line.
    if (headless) s.autoDismissSeconds = 1.0;
    s.presentOnScreen = !headless || !o.screenshotDir.empty();
    // A test build offers the testers' tools (the debug popup in the settings).
    engine::Application::SetDebugBuild(o.debug);
}

void HandleServiceKey(const std::string& key) {
    if (key == "F9") engine::sdk::Reachability::Toggle();
}

}  // namespace app
