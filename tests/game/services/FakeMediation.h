// A scripted mediation SDK for the adapter tests: the test decides what is loaded and raises
// the notifications itself, in any order.
#pragma once

#include <map>
#include <string>

#include "engine/sdk/AdMediation.h"

namespace services_testing {

class FakeMediation final : public engine::sdk::IAdMediation {
  public:
    FakeMediation() { engine::sdk::AdMediation::Install(this); }
    ~FakeMediation() override { engine::sdk::AdMediation::Install(nullptr); }
    FakeMediation(const FakeMediation&) = delete;
    FakeMediation& operator=(const FakeMediation&) = delete;

    bool interReady = false, rewardReady = false, showing = false;
    int interLoads = 0, rewardLoads = 0, interShows = 0, rewardShows = 0;
    std::string lastPlacement;

    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override { OnSdkInitializedEvent.Invoke({true}); }
    bool IsInitialized() const override { return true; }
    void LoadInterstitial(const std::string&) override { ++interLoads; }
    bool IsInterstitialReady(const std::string&) const override { return interReady; }
    void ShowInterstitial(const std::string&, const std::string& placement) override {
        ++interShows;
        lastPlacement = placement;
        interReady = false;
        showing = true;
    }
    void LoadRewardedAd(const std::string&) override { ++rewardLoads; }
    bool IsRewardedAdReady(const std::string&) const override { return rewardReady; }
    void ShowRewardedAd(const std::string&, const std::string& placement) override {
        ++rewardShows;
        lastPlacement = placement;
        rewardReady = false;
        showing = true;
    }
    void CreateBanner(const std::string&, engine::sdk::BannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void ShowMediationDebugger() override {}
    void SetVerboseLogging(bool) override {}
    bool IsFullscreenAdShowing() const override { return showing; }

    engine::sdk::AdInfo Info(const std::string& unit) {
        return {unit, "REWARDED", "Fake", lastPlacement, 0.01};
    }
};

}  // namespace services_testing
