// libFuzzer target: "notifications.json" with any contents. A schedule that is accepted saves
// and reads back to the same entries; one that is refused is moved aside whole.
#include <cstdio>
#include <cstdlib>

#include "FuzzDataFolder.h"
#include "engine/sdk/Notifications.h"

namespace {

bool SameEntries(const std::vector<engine::sdk::Notifications::Entry>& a,
                 const std::vector<engine::sdk::Notifications::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].channel != b[i].channel ||
            a[i].delivered != b[i].delivered ||
            a[i].notification.FireTime != b[i].notification.FireTime)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeDataFolder("pw-notifications-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace engine::sdk;
    const auto file = fuzz::PutFile(Notifications::kFileName, data, size);
    Notifications::Reset();
    Notifications::Sdk().Initialize();
    fuzz::CheckKeptOrMovedAside(file, size);
    const auto first = Notifications::Entries();
    // A channel registered and one reminder replaced writes the schedule; it must read back.
    Notifications::Sdk().RegisterNotificationChannel({"LocalPush", "Default Channel", "", ""});
    Notifications::Sdk().SendNotificationWithExplicitID({"T", "x", "", "", {}}, "LocalPush", 10001);
    const auto written = Notifications::Entries();
    Notifications::Reset();
    Notifications::Sdk().Initialize();
    if (!SameEntries(written, Notifications::Entries())) {
        std::fprintf(stderr, "notifications fuzz: a saved schedule reads back differently\n");
        std::abort();
    }
    (void)first;
    Notifications::Reset();
    return 0;
}
