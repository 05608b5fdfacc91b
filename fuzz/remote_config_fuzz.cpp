// libFuzzer target: "remote_config.json" with any contents, fetched as the game does. A fetch
// that succeeds answers every key of the file from it; the file is used where it is or moved
// aside whole.
#include <cstdio>
#include <cstdlib>

#include "FuzzDataFolder.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/RemoteConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeDataFolder("pw-remote-config-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace engine::sdk;
    const auto file = fuzz::PutFile(RemoteConfig::kFileName, data, size);
    RemoteConfig::Reset();
    RemoteConfig::Sdk().SetDefaults({{"time_show_ad", 20LL}, {"level_show_ad", 3LL}});
    bool done = false;
    RemoteConfig::Sdk().FetchAsync(0, [&] { done = true; });
    MainThreadDispatcher::Drain();
    if (!done) {
        std::fprintf(stderr, "remote config fuzz: a file fetch did not finish\n");
        std::abort();
    }
    const LastFetchStatus status = RemoteConfig::Sdk().lastFetchStatus();
    RemoteConfig::Sdk().ActivateAsync();
    const ConfigValue v = RemoteConfig::Sdk().GetValue("time_show_ad");
    if (status != LastFetchStatus::Success && v.source != ValueSource::DefaultValue) {
        std::fprintf(stderr, "remote config fuzz: a failed fetch changed a value\n");
        std::abort();
    }
    fuzz::CheckKeptOrMovedAside(file, size);
    return 0;
}
