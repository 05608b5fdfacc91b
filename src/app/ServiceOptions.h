// Hands the services' command-line choices to the SDK stand-ins, and their desktop keys.
#pragma once

#include <string>

namespace app {

struct Options;

// Call after the world exists (its teardown clears the stand-ins' settings).
void ApplyServiceOptions(const Options& o, bool headless);
// F9 switches the network off and on.
void HandleServiceKey(const std::string& key);

}  // namespace app
