// Settings and the per-frame step shared by the SDK stand-ins.
#include "engine/sdk/SdkRuntime.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/sdk/InAppReview.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/Notifications.h"
#include "engine/sdk/RemoteConfig.h"

namespace engine::sdk {

void TickRemoteConfig();  // RemoteConfig.cpp

namespace {

struct Timed {
    double due;
    long long order;
    std::function<void()> action;
};

SdkSettings g_settings;
bool g_installed = false;
std::vector<Timed> g_timed;
long long g_order = 0;

void ResetAll() {
    g_settings = SdkSettings();
    g_installed = false;
    g_timed.clear();
    MainThreadDispatcher::Clear();
    DeviceClock::UseSystemClock();
    Analytics::Reset();
    RemoteConfig::Reset();
    Attribution::Reset();
    Notifications::Reset();
    AdMediation::Reset();
    AppOpenAds::Reset();
    InAppReview::Reset();
}

[[maybe_unused]] const bool kResetRegistered = [] {
    RegisterStaticReset(&ResetAll);
    return true;
}();

}  // namespace

SdkSettings& SdkRuntime::Settings() {
    return g_settings;
}

void SdkRuntime::EnsureInstalled() {
    if (g_installed) return;
    World* world = World::current();
    if (!world) return;
    g_installed = true;
    world->AddServiceTick(&SdkRuntime::Tick);
}

double SdkRuntime::Now() {
    World* w = World::current();
    return w ? w->unscaledTime() : 0;
}

void SdkRuntime::After(double seconds, std::function<void()> action) {
    EnsureInstalled();
    g_timed.push_back({Now() + std::max(0.0, seconds), g_order++, std::move(action)});
}

void SdkRuntime::Tick() {
    MainThreadDispatcher::Drain();
    TickRemoteConfig();
    // Due actions in the order they were scheduled; ones they schedule wait for a later step.
    const double now = Now();
    std::vector<Timed> due;
    for (auto it = g_timed.begin(); it != g_timed.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = g_timed.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timed& t : due)
        t.action();
    Notifications::Tick();
}

}  // namespace engine::sdk
