// The app-open ads stand-in.
#include "engine/sdk/AppOpenAds.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"

namespace engine::sdk {
namespace {

int g_generation = 0;

// This SDK raises its notifications on the main thread (the game shows the splash through
// them), unlike the mediation SDK.
void OnMain(const std::function<void()>& notify) {
    notify();
}

class SimulatedAppOpenAd final : public AppOpenAd,
                                 public std::enable_shared_from_this<SimulatedAppOpenAd> {
  public:
    SimulatedAppOpenAd(AdSettings settings, bool failsToShow)
        : settings_(settings), failsToShow_(failsToShow) {}

    void Show() override {
        std::weak_ptr<SimulatedAppOpenAd> weak = weak_from_this();
        const int generation = g_generation;
        auto later = [weak, generation](auto f) {
            SdkRuntime::After(0, [weak, generation, f] {
                if (generation != g_generation) return;
                if (auto self = weak.lock()) f(*self);
            });
        };
        if (shown_ || failsToShow_ || AdOverlayView::Current()) {
            AdError e = shown_                     ? AdError{1, "The ad has already been shown"}
                        : AdOverlayView::Current() ? AdError{2, "Another ad is on screen"}
                                                   : AdError{3, "Simulated failure to show"};
            later([e](SimulatedAppOpenAd& self) {
                OnMain([&self, e] { self.OnAdFullScreenContentFailed.Invoke(e); });
            });
            return;
        }
        shown_ = true;
        AdOverlayView::Callbacks cb;
        cb.clicked = [later] {
            later([](SimulatedAppOpenAd& self) { OnMain([&self] { self.OnAdClicked.Invoke(); }); });
        };
        cb.closed = [later] {
            later([](SimulatedAppOpenAd& self) {
                OnMain([&self] { self.OnAdFullScreenContentClosed.Invoke(); });
            });
        };
        AdOverlayView::Open("App open", "", settings_.countdown, std::move(cb));
        later([](SimulatedAppOpenAd& self) {
            OnMain([&self] {
                self.OnAdFullScreenContentOpened.Invoke();
                self.OnAdImpressionRecorded.Invoke();
                self.OnAdPaid.Invoke(
                    {static_cast<std::int64_t>(std::llround(self.settings_.revenue * 1e6)), "USD"});
            });
        });
    }

  private:
    AdSettings settings_;
    bool failsToShow_;
    bool shown_ = false;
};

class SimulatedAppOpenAds final : public IAppOpenAds {
  public:
    void Initialize(std::function<void()> done) override {
        SdkRuntime::EnsureInstalled();
        if (!loaded_) {
            settings_ = AdSettings::Load();
            // Its own stream, so app-open ads do not shift the mediation's sequence.
            random_.Seed(settings_.seed ^ 0x9e3779b97f4a7c15ull);
            loaded_ = true;
        }
        const int generation = g_generation;
        SdkRuntime::After(0, [done = std::move(done), generation] {
            if (generation == g_generation && done) done();
        });
    }

    void Load(
        const std::string& /*adUnitId*/, ScreenOrientation /*orientation*/,
        std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)> done) override {
        SdkRuntime::EnsureInstalled();
        if (!loaded_) Initialize({});
        const int generation = g_generation;
        SdkRuntime::After(settings_.latency, [this, done = std::move(done), generation] {
            if (generation != g_generation || !done) return;
            if (Reachability::IsOffline()) return done(nullptr, LoadAdError{2, "Network error"});
            if (random_.value() >= settings_.fill) return done(nullptr, LoadAdError{3, "No fill"});
            const bool fails = random_.value() < settings_.fail;
            done(std::make_shared<SimulatedAppOpenAd>(settings_, fails), std::nullopt);
        });
    }

    void Reset() {
        loaded_ = false;
        settings_ = AdSettings();
    }

  private:
    bool loaded_ = false;
    AdSettings settings_;
    RandomStream random_{1};
};

SimulatedAppOpenAds g_standIn;
IAppOpenAds* g_sdk = &g_standIn;

}  // namespace

IAppOpenAds& AppOpenAds::Sdk() {
    return *g_sdk;
}

void AppOpenAds::Install(IAppOpenAds* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void AppOpenAds::Reset() {
    ++g_generation;
    g_standIn.Reset();
}

}  // namespace engine::sdk
