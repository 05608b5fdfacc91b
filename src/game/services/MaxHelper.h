// The adapter of the ad-mediation SDK: initialisation, interstitials, rewarded videos, the
// banner and revenue reporting.
#pragma once

#include <functional>
#include <string>

#include "engine/sdk/AdMediation.h"
#include "game/services/AdsBase.h"

class MaxHelper : public AdsBase<MaxHelper> {
  public:
    // Names the mediation platform in the revenue event (a setting of the build).
    std::string adPlatform = "MAX";

    static void Fields(engine::FieldList<MaxHelper>& f);

    static void Init(bool isDebug);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale);
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale);
    static void ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                          const std::string& itemId);
    static void ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                      const std::string& itemId);
    // Takes the banner off the screen and keeps it off (ads removed).
    static void HideBanner();

    // Runs `action` after `seconds` of game time, on this adapter.
    void DelayedAction(float seconds, std::function<void()> action);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::AdInfo& impression);

    void RewardInit() override;
    void RewardLoad() override;
    void RewardOnReady() override;
    void InterInit() override;
    void InterLoad() override;
    void InterOnReady() override;
    void InitBanner() override;
    void LoadBanner() override;

    static void ResetMaxStatics();

  protected:
    bool FullscreenAdOnScreen() const override;

  private:
    void OnSdkInitialized(bool isDebug);
};
