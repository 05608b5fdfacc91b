// The adapter of the second ad network, whose SDK has no calls in this build: it never becomes
// ready and every show request ends with Fail after its wait (Success at once in the editor).
#pragma once

#include <string>

#include "game/services/AdsBase.h"

class IronHelper : public AdsBase<IronHelper> {
  public:
    bool bannerIsLoaded = false;

    static void Fields(engine::FieldList<IronHelper>& f);

    static void Init(bool isDebug);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId, float waitAvaibale);
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                             const std::string& itemId, float waitAvaibale);
    static void ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                          const std::string& itemId);
    static void ShowRewardedDoNotWait(AdCallback onSuccess, const std::string& placementName,
                                      const std::string& itemId);
    void OnBannerAdLoadedEvent();
};
