// How the simulated ad networks behave: fill rate, display failures, latency, seed, length.
// Read from "ad_settings.json" in the data folder, then overridden by --ads, for example
// "fill=0.9,fail=0.05,latency=1.5,seed=7". Keys: fill (chance a load finds an ad), fail
// (chance a shown ad fails to display), latency (seconds a load takes), seed, countdown
// (seconds an ad plays before it can be closed), thread (1 = notifications arrive from
// another thread), revenue (value of one impression in USD).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine::sdk {

struct AdSettings {
    double fill = 1.0;
    double fail = 0.0;
    double latency = 1.0;
    std::uint64_t seed = 1;
    double countdown = 5.0;
    bool thread = false;
    double revenue = 0.0025;

    static constexpr const char* kFileName = "ad_settings.json";

    // Applies "key=value,..." over these values; false with `error` when a key or value is bad
    // (nothing is changed then).
    bool ApplyOverrides(const std::string& overrides, std::string& error);
    // The file (damaged: warning, moved aside as .bad, defaults), then the --ads setting.
    static AdSettings Load();
};

// Parses a decimal number whatever the machine's locale says (always '.' as the separator).
std::optional<double> ParseDecimal(const std::string& text);

}  // namespace engine::sdk
