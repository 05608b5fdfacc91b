// The app-open ads SDK as the game needs it: initialise, load one ad for a unit, show it, and
// the per-ad notifications. The stand-in follows AdSettings and shows the same overlay as the
// mediation stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/SdkEvent.h"

namespace engine::sdk {

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };

struct AdError {
    int code = 0;
    std::string message;
    std::string GetMessage() const { return message; }
    std::string ToString() const { return "code " + std::to_string(code) + ": " + message; }
};
using LoadAdError = AdError;

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

// One loaded app-open ad; shown at most once.
class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;
    SdkEvent<AdValue> OnAdPaid;
    SdkEvent<> OnAdImpressionRecorded;
    SdkEvent<> OnAdClicked;
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;
    SdkEvent<std::optional<AdError>> OnAdFullScreenContentFailed;
    virtual void Show() = 0;
};

class IAppOpenAds {
  public:
    virtual ~IAppOpenAds() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    // Answers in a later frame with an ad, or with null and an error.
    virtual void Load(
        const std::string& adUnitId, ScreenOrientation orientation,
        std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)> done) = 0;
};

class AppOpenAds {
  public:
    static IAppOpenAds& Sdk();
    static void Install(IAppOpenAds* sdk);
    static void Reset();
};

}  // namespace engine::sdk
