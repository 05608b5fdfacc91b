// The ad-mediation SDK as the game needs it: initialisation, interstitials, rewarded videos,
// the banner and revenue notifications. The stand-in loads and fails on the seeded schedule of
// AdSettings and shows each ad as the full-screen overlay of SdkPanels.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Vector.h"
#include "engine/sdk/SdkEvent.h"

namespace engine::sdk {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // USD
    std::string ToString() const;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
    std::string ToString() const;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

enum class BannerPosition { TopCenter = 0, BottomCenter = 1 };

// Notifications of one full-screen ad kind (the reward one only for rewarded videos).
struct FullscreenAdEvents {
    SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
    SdkEvent<std::string, AdInfo> OnAdDisplayedEvent;
    SdkEvent<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
    SdkEvent<std::string, AdInfo> OnAdClickedEvent;
    SdkEvent<std::string, AdInfo> OnAdHiddenEvent;
    SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
    SdkEvent<std::string, std::string, AdInfo> OnAdReceivedRewardEvent;
    void Clear();
};

struct BannerEvents {
    SdkEvent<std::string, AdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, ErrorInfo> OnAdLoadFailedEvent;
    SdkEvent<std::string, AdInfo> OnAdClickedEvent;
    SdkEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
    void Clear();
};

class IAdMediation {
  public:
    virtual ~IAdMediation() = default;

    SdkEvent<SdkConfiguration> OnSdkInitializedEvent;
    FullscreenAdEvents Interstitial;
    FullscreenAdEvents Rewarded;
    BannerEvents Banner;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void ShowMediationDebugger() = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;

    // A full-screen ad of this SDK is on screen right now.
    virtual bool IsFullscreenAdShowing() const = 0;
};

class AdMediation {
  public:
    static IAdMediation& Sdk();
    static void Install(IAdMediation* sdk);
    // The device's advertising identifier, answered in a later frame.
    static void RequestAdvertisingIdentifier(
        std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>
            done);
    // The device's unique identifier (stable per data folder).
    static std::string DeviceUniqueIdentifier();
    static void Reset();
};

// Delivers an SDK notification: on a worker thread when AdSettings.thread is set (the web
// build: in a later frame), else right away.
void DeliverAdNotification(bool offThread, std::function<void()> notify);

}  // namespace engine::sdk
