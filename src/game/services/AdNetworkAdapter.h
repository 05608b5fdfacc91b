// One ad network as the ads facade sees it. The facade picks the adapter of its network setting
// once and asks it for readiness, shows, loads, start-up and the banner; what each network does
// (or, for the network this build has no SDK for, only logs) lives in its adapter.
#pragma once

#include <memory>
#include <string>

#include "game/services/AdsManager.h"

class AdNetworkAdapter {
  public:
    virtual ~AdNetworkAdapter() = default;

    virtual AdMobile network() const = 0;
    virtual bool InterstitialIsReady() = 0;
    virtual bool VideoRewardIsReady() = 0;
    // Hands a request over once the facade's rules let it through; the adapter owns the
    // callback from here on.
    virtual void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                  const std::string& itemId) = 0;
    virtual void ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                                 const std::string& itemId) = 0;
    // Loads asked for by the facade once the network is up.
    virtual void InterLoad() {}
    virtual void RewardLoad() {}
    virtual void BannerLoad() {}
    // Starts the network's initialisation; `host` runs what must wait.
    virtual void Init(AdsManager& host) = 0;
    virtual void DestroyBanner() {}
};

// The adapter of `network`; a value outside the enumeration gets one that answers NotAvailable.
std::unique_ptr<AdNetworkAdapter> MakeAdNetworkAdapter(AdMobile network);
