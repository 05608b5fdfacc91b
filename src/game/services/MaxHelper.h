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
    // Loads asked for by readiness queries: nothing when the SDK holds an ad (its flag is
    // taken over) or a load is on its way.
    static void PollInterLoad();
    static void PollRewardLoad();
    // Loads the banner again when its first load found no network (the network is back).
    static void ReloadBannerIfMissing();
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
    void SubscribeInterstitial();
    void SubscribeRewarded();
    // Whether a load asked for earlier is still waiting for its answer.
    static bool LoadPending(bool requested, double since);
    static void MarkRequested(bool& requested, double& since);

    // Seconds after which a load that got no answer counts as lost.
    static constexpr double kLoadAnswerSeconds = 30.0;
    bool bannerInitDone_ = false, bannerShown_ = false;
    bool polling_ = false;  // the load comes from a readiness query, not from the ad's flow
    bool interSubscribed_ = false, rewardSubscribed_ = false;
    bool interLoadRequested_ = false, rewardLoadRequested_ = false;
    double interLoadSince_ = 0, rewardLoadSince_ = 0;  // real seconds
};
