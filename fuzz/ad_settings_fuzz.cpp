// libFuzzer target: "ad_settings.json" with any contents. The settings that come out are always
// within their ranges, and the file is either used where it is or moved aside whole.
#include <cstdio>
#include <cstdlib>

#include "FuzzDataFolder.h"
#include "engine/sdk/AdSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeDataFolder("pw-ad-settings-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using engine::sdk::AdSettings;
    const auto file = fuzz::PutFile(AdSettings::kFileName, data, size);
    const AdSettings s = AdSettings::Load();
    const bool inRange = s.fill >= 0 && s.fill <= 1 && s.fail >= 0 && s.fail <= 1 &&
                         s.latency >= 0 && s.latency <= 3600 && s.countdown >= 0 &&
                         s.countdown <= 3600 && s.revenue >= 0 && s.revenue <= 3600;
    if (!inRange) {
        std::fprintf(stderr, "ad settings fuzz: a value out of range was accepted\n");
        std::abort();
    }
    fuzz::CheckKeptOrMovedAside(file, size);
    return 0;
}
