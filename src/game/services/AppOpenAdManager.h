// App-open advertisements: one preloaded ad, shown behind the splash at launch (the routing
// asks) and when the player returns after at least the interstitial interval in the
// background, but never after a trip to the background that an interstitial or rewarded video
// caused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/serialize/Reflect.h"

class AppOpenAdManager : public engine::Behaviour {
  public:
    // Settings (scene data): the app-open ad unit of the game's ad account.
    std::string adUnitId;

    static void Fields(engine::FieldList<AppOpenAdManager>& f);

    // The live component; with none, a bare instance outside the scene.
    static AppOpenAdManager* Instance();
    // The ad unit of the live component.
    static std::string AD_UNIT_ID();

    std::shared_ptr<engine::sdk::AppOpenAd> ad;
    bool isShowingAd = false;
    std::string adsPosition;
    engine::sdk::WallTime pauseTime{};
    bool skipOnApplicationPause = true;
    engine::sdk::WallTime startLoad{};
    std::function<void()> callbackShowAds;

    bool IsAdAvailable() const { return ad != nullptr; }
    void LoadAd(std::function<void()> callback = {});
    void ShowAdIfAvailable(std::function<void()> callback = {});
    void CheckThenShow();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void RegisterAdEvents(const std::shared_ptr<engine::sdk::AppOpenAd>& loaded);
    void RunShowCallback();
};
