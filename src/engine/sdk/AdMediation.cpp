// The ad-mediation stand-in: seeded loads, the full-screen overlay, the banner, revenue.
#include "engine/sdk/AdMediation.h"

#include <map>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sdk/AdSettings.h"
#include "engine/sdk/MainThreadDispatcher.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/storage/Prefs.h"

namespace engine::sdk {

std::string AdInfo::ToString() const {
    return fmt::format(
        "[AdInfo adUnitIdentifier: {}, adFormat: {}, networkName: {}, placement: "
        "{}, revenue: {}]",
        adUnitIdentifier, adFormat, networkName, placement, revenue);
}

std::string ErrorInfo::ToString() const {
    return fmt::format("[ErrorInfo code: {}, message: {}]", code, message);
}

void FullscreenAdEvents::Clear() {
    *this = FullscreenAdEvents();
}

void BannerEvents::Clear() {
    *this = BannerEvents();
}

void DeliverAdNotification(bool offThread, std::function<void()> notify) {
    if (offThread)
        RunOffMainThread(std::move(notify));
    else
        notify();
}

namespace {

constexpr const char* kNetworkName = "Simulated Network";
constexpr double kInitSeconds = 0.5;

class SimulatedMediation final : public IAdMediation {
  public:
    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }

    void InitializeSdk() override {
        SdkRuntime::EnsureInstalled();
        if (initStarted_) return;
        initStarted_ = true;
        settings_ = AdSettings::Load();
        random_.Seed(settings_.seed);
        const int generation = generation_;
        SdkRuntime::After(kInitSeconds, [this, generation] {
            if (generation != generation_) return;
            initialized_ = true;
            Deliver([this] { OnSdkInitializedEvent.Invoke({true}); });
        });
    }
    bool IsInitialized() const override { return initialized_; }

    void LoadInterstitial(const std::string& unit) override { Load(Kind::Inter, unit); }
    bool IsInterstitialReady(const std::string& unit) const override {
        return Ready(Kind::Inter, unit);
    }
    void ShowInterstitial(const std::string& unit, const std::string& placement) override {
        Show(Kind::Inter, unit, placement);
    }
    void LoadRewardedAd(const std::string& unit) override { Load(Kind::Reward, unit); }
    bool IsRewardedAdReady(const std::string& unit) const override {
        return Ready(Kind::Reward, unit);
    }
    void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
        Show(Kind::Reward, unit, placement);
    }

    void CreateBanner(const std::string& unit, BannerPosition position) override {
        bannerUnit_ = unit;
        bannerPosition_ = position;
    }
    void SetBannerBackgroundColor(const std::string& /*unit*/, Color color) override {
        bannerColor_ = color;
    }
    void ShowBanner(const std::string& unit) override {
        SdkRuntime::EnsureInstalled();
        if (unit != bannerUnit_) return;
        const int generation = generation_;
        SdkRuntime::After(settings_.latency, [this, unit, generation] {
            if (generation != generation_) return;
            if (Reachability::IsOffline()) {
                Deliver([this, unit] {
                    Banner.OnAdLoadFailedEvent.Invoke(unit, {-1009, "offline"});
                });
                return;
            }
            AdInfo info = Info(unit, "BANNER", "");
            ShowAdBanner(unit, [this, unit, info] {
                Deliver([this, unit, info] { Banner.OnAdClickedEvent.Invoke(unit, info); });
            });
            Deliver([this, unit, info] {
                Banner.OnAdLoadedEvent.Invoke(unit, info);
                Banner.OnAdRevenuePaidEvent.Invoke(unit, info);
            });
        });
    }
    void HideBanner(const std::string& /*unit*/) override { HideAdBanner(); }

    void ShowMediationDebugger() override {
        Log::Info("[Mediation] debugger: sdk key " +
                  std::string(sdkKey_.empty() ? "unset" : "set") +
                  fmt::format(", fill {}, fail {}, latency {} s, seed {}", settings_.fill,
                              settings_.fail, settings_.latency, settings_.seed));
    }
    void SetVerboseLogging(bool enabled) override { verbose_ = enabled; }
    bool IsFullscreenAdShowing() const override { return AdOverlayView::Current() != nullptr; }

    void Reset() {
        ++generation_;
        OnSdkInitializedEvent.Clear();
        Interstitial.Clear();
        Rewarded.Clear();
        Banner.Clear();
        units_.clear();
        initStarted_ = initialized_ = verbose_ = false;
        sdkKey_.clear();
        bannerUnit_.clear();
        settings_ = AdSettings();
    }

  private:
    enum class Kind { Inter, Reward };
    struct Unit {
        bool loading = false;
        bool ready = false;
    };

    FullscreenAdEvents& Events(Kind k) { return k == Kind::Inter ? Interstitial : Rewarded; }
    static const char* Format(Kind k) { return k == Kind::Inter ? "INTER" : "REWARDED"; }

    AdInfo Info(const std::string& unit, const char* format, const std::string& placement) {
        // Revenue varies a little per impression, as real auctions do.
        return {unit, format, kNetworkName, placement, settings_.revenue * (0.5 + random_.value())};
    }

    void Deliver(std::function<void()> notify) {
        if (verbose_) Log::Info("[Mediation] notification");
        DeliverAdNotification(settings_.thread, std::move(notify));
    }

    bool Ready(Kind k, const std::string& unit) const {
        auto it = units_.find({k, unit});
        return it != units_.end() && it->second.ready;
    }

    void Load(Kind k, const std::string& unit) {
        SdkRuntime::EnsureInstalled();
        Unit& u = units_[{k, unit}];
        if (u.loading || u.ready) return;  // one load at a time per unit
        if (!initialized_) {
            SdkRuntime::After(0, [this, k, unit] {
                Deliver([this, k, unit] {
                    Events(k).OnAdLoadFailedEvent.Invoke(unit, {-1, "SDK not initialised"});
                });
            });
            return;
        }
        u.loading = true;
        const int generation = generation_;
        SdkRuntime::After(settings_.latency, [this, k, unit, generation] {
            if (generation != generation_) return;
            Unit& v = units_[{k, unit}];
            v.loading = false;
            if (Reachability::IsOffline() || random_.value() >= settings_.fill) {
                ErrorInfo e = Reachability::IsOffline() ? ErrorInfo{-1009, "No network"}
                                                        : ErrorInfo{204, "No Fill"};
                Deliver([this, k, unit, e] { Events(k).OnAdLoadFailedEvent.Invoke(unit, e); });
                return;
            }
            v.ready = true;
            AdInfo info = Info(unit, Format(k), "");
            Deliver([this, k, unit, info] { Events(k).OnAdLoadedEvent.Invoke(unit, info); });
        });
    }

    void Show(Kind k, const std::string& unit, const std::string& placement) {
        SdkRuntime::EnsureInstalled();
        const int generation = generation_;
        Unit& u = units_[{k, unit}];
        AdInfo info = Info(unit, Format(k), placement);
        const bool wasReady = u.ready;
        u.ready = false;  // a loaded ad is shown once
        if (!wasReady || AdOverlayView::Current() || random_.value() < settings_.fail) {
            ErrorInfo e = !wasReady ? ErrorInfo{-24, "Ad not ready"}
                          : AdOverlayView::Current()
                              ? ErrorInfo{-23, "Another ad is already showing"}
                              : ErrorInfo{-5201, "Simulated display failure"};
            SdkRuntime::After(0, [this, k, unit, e, info, generation] {
                if (generation != generation_) return;
                Deliver([this, k, unit, e, info] {
                    Events(k).OnAdDisplayFailedEvent.Invoke(unit, e, info);
                });
            });
            return;
        }
        AdOverlayView::Callbacks cb;
        cb.clicked = [this, k, unit, info, generation] {
            if (generation != generation_) return;
            Deliver([this, k, unit, info] { Events(k).OnAdClickedEvent.Invoke(unit, info); });
        };
        if (k == Kind::Reward)
            cb.countdownEnded = [this, unit, info, generation] {
                if (generation != generation_) return;
                Deliver([this, unit, info] {
                    Rewarded.OnAdReceivedRewardEvent.Invoke(unit, "coins x1", info);
                });
            };
        cb.closed = [this, k, unit, info, generation] {
            if (generation != generation_) return;
            Deliver([this, k, unit, info] { Events(k).OnAdHiddenEvent.Invoke(unit, info); });
        };
        AdOverlayView::Open(k == Kind::Inter ? "Interstitial" : "Rewarded video", placement,
                            settings_.countdown, std::move(cb));
        SdkRuntime::After(0, [this, k, unit, info, generation] {
            if (generation != generation_) return;
            Deliver([this, k, unit, info] {
                Events(k).OnAdDisplayedEvent.Invoke(unit, info);
                Events(k).OnAdRevenuePaidEvent.Invoke(unit, info);
            });
        });
    }

    std::string sdkKey_;
    bool initStarted_ = false, initialized_ = false, verbose_ = false;
    int generation_ = 0;
    AdSettings settings_;
    RandomStream random_{1};
    std::map<std::pair<Kind, std::string>, Unit> units_;
    std::string bannerUnit_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Color bannerColor_ = Color::black();
};

SimulatedMediation g_standIn;
IAdMediation* g_sdk = &g_standIn;

}  // namespace

IAdMediation& AdMediation::Sdk() {
    return *g_sdk;
}

void AdMediation::Install(IAdMediation* sdk) {
    g_sdk = sdk ? sdk : &g_standIn;
}

void AdMediation::RequestAdvertisingIdentifier(
    std::function<void(const std::string&, bool, const std::string&)> done) {
    // Desktop and web have no advertising identifier: the all-zero one, tracking limited.
    SdkRuntime::After(0, [done = std::move(done)] {
        if (done) done("00000000-0000-0000-0000-000000000000", false, "");
    });
}

std::string AdMediation::DeviceUniqueIdentifier() {
    std::string id = Prefs::GetString("sdk.deviceId");
    if (id.empty()) {
        RandomStream r(static_cast<std::uint64_t>(Random::Range(0, 1 << 30)) ^
                       static_cast<std::uint64_t>(
                           std::chrono::system_clock::now().time_since_epoch().count()));
        id = fmt::format("{:08x}{:08x}", r.NextU32(), r.NextU32());
        Prefs::SetString("sdk.deviceId", id);
    }
    return id;
}

void AdMediation::Reset() {
    g_standIn.Reset();
}

}  // namespace engine::sdk
