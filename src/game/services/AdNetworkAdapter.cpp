// The facade's adapters: the mediation network, the second network and the network with no
// implementation in this build.
#include "game/services/AdNetworkAdapter.h"

#include "engine/core/Log.h"
#include "engine/sequence/Sequence.h"
#include "game/services/IronHelper.h"
#include "game/services/MaxHelper.h"

namespace {

// The build names a network it has no SDK for: every operation says so in the log and shows
// nothing, with no callback.
class AdmobAdapter final : public AdNetworkAdapter {
  public:
    AdMobile network() const override { return AdMobile::ADMOD; }
    bool InterstitialIsReady() override { return false; }
    bool VideoRewardIsReady() override { return false; }
    void ShowInterstitial(AdCallback, const std::string&, const std::string&) override {
        engine::Log::Error("AdmobInterstitial.Show(onSuccess, placementName); Not implement!!");
    }
    void ShowVideoReward(AdCallback, const std::string&, const std::string&) override {
        engine::Log::Error("AdmobVideoReward.Show(onSuccess, placement);  Not implement!!");
    }
    void Init(AdsManager&) override { engine::Log::Error("Admob.Init(); Not implement!!"); }
    void DestroyBanner() override { engine::Log::Error("Admob DestroyBanner  Not implement!!"); }
};

// The second network: no SDK calls, so nothing to wait for at start-up.
class IronAdapter final : public AdNetworkAdapter {
  public:
    AdMobile network() const override { return AdMobile::IRONSOURCE; }
    bool InterstitialIsReady() override { return IronHelper::InterIsReady; }
    bool VideoRewardIsReady() override { return IronHelper::RewardIsReady; }
    void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                          const std::string& itemId) override {
        AdsManager::isShowCheckAOA = true;
        IronHelper::ShowInterstitial(std::move(onSuccess), placementName, itemId, 1);
    }
    void ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                         const std::string& itemId) override {
        AdsManager::isShowCheckAOA = true;
        IronHelper::ShowRewarded(std::move(onSuccess), placementName, itemId, 3);
    }
    void Init(AdsManager&) override {
        if (initRequested_) return;
        initRequested_ = true;
        IronHelper::Init(false);
        AdsManager::isInit = true;
    }

  private:
    bool initRequested_ = false;
};

engine::Sequence InitMaxAfterDelay() {
    co_await engine::Seconds{2};
    MaxHelper::Init(false);
}

// The mediation network, the one that shows ads.
class MaxAdapter final : public AdNetworkAdapter {
  public:
    AdMobile network() const override { return AdMobile::MAX; }
    bool InterstitialIsReady() override {
        if (MaxHelper::InterIsReady) return true;
        InterLoad();
        return false;
    }
    bool VideoRewardIsReady() override {
        if (MaxHelper::RewardIsReady) return true;
        RewardLoad();
        return false;
    }
    void ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                          const std::string& itemId) override {
        AdsManager::isShowCheckAOA = true;
        MaxHelper::ShowInterstitial(std::move(onSuccess), placementName, itemId, 0);
    }
    void ShowVideoReward(AdCallback onSuccess, const std::string& placementName,
                         const std::string& itemId) override {
        AdsManager::isShowCheckAOA = true;
        MaxHelper::ShowRewarded(std::move(onSuccess), placementName, itemId, 0);
    }
    void InterLoad() override {
        if (AdsManager::isInit) MaxHelper::PollInterLoad();
    }
    void RewardLoad() override {
        if (AdsManager::isInit) MaxHelper::PollRewardLoad();
    }
    void BannerLoad() override {
        if (AdsManager::isInit) MaxHelper::ReloadBannerIfMissing();
    }
    void Init(AdsManager& host) override {
        // isInit rises when the SDK reports that it is ready; until then the start-up paths
        // may call again, and must not start a second initialisation.
        if (initRequested_) return;
        initRequested_ = true;
        host.StartSequence(InitMaxAfterDelay());
    }
    // Players who removed ads should not keep seeing the banner.
    void DestroyBanner() override { MaxHelper::HideBanner(); }

  private:
    bool initRequested_ = false;
};

// A network value the enumeration does not hold: nothing is shown, and callers hear so.
class UnknownAdapter final : public AdNetworkAdapter {
  public:
    explicit UnknownAdapter(AdMobile network) : network_(network) {}
    AdMobile network() const override { return network_; }
    bool InterstitialIsReady() override { return false; }
    bool VideoRewardIsReady() override { return false; }
    void ShowInterstitial(AdCallback onSuccess, const std::string&, const std::string&) override {
        if (onSuccess) onSuccess(AdEvent::NotAvailable);
    }
    void ShowVideoReward(AdCallback onSuccess, const std::string&, const std::string&) override {
        if (onSuccess) onSuccess(AdEvent::NotAvailable);
    }
    void Init(AdsManager&) override {}

  private:
    AdMobile network_;
};

}  // namespace

std::unique_ptr<AdNetworkAdapter> MakeAdNetworkAdapter(AdMobile network) {
    switch (network) {
        case AdMobile::ADMOD:
            return std::make_unique<AdmobAdapter>();
        case AdMobile::IRONSOURCE:
            return std::make_unique<IronAdapter>();
        case AdMobile::MAX:
            return std::make_unique<MaxAdapter>();
    }
    return std::make_unique<UnknownAdapter>(network);
}
