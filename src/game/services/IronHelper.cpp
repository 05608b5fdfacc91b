// The second network's adapter.
#include "game/services/IronHelper.h"

#include "engine/sdk/SdkRuntime.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(IronHelper);

namespace {
bool InEditor() {
    return engine::sdk::SdkRuntime::Settings().editor;
}

void Show(bool inter, AdCallback onSuccess, const std::string& placementName,
          const std::string& itemId, float waitAvaibale) {
    if (InEditor()) {
        if (onSuccess) onSuccess(AdEvent::Success);
        return;
    }
    IronHelper* self = IronHelper::instance();
    if (!self) {
        engine::Log::Error(IronHelper::TAG + "instance NULL");
        return;
    }
    self->StartSequence(IronHelper::WaitReadyFor(
        inter, waitAvaibale, [inter, cb = std::move(onSuccess), placementName, itemId]() mutable {
            if (inter)
                IronHelper::ShowInterstitialDoNotWait(std::move(cb), placementName, itemId);
            else
                IronHelper::ShowRewardedDoNotWait(std::move(cb), placementName, itemId);
        }));
}

void DoNotWait(AdCallback onSuccess) {
    if (!IronHelper::instance()) engine::Log::Error(IronHelper::TAG + "instance NULL");
    if (onSuccess) onSuccess(AdEvent::Fail);
}
}  // namespace

void IronHelper::Fields(engine::FieldList<IronHelper>& f) {
    f.Inherit<AdsBase<IronHelper>>();
}

void IronHelper::Init(bool /*isDebug*/) {
    TAG = "[IRON] ";
}

void IronHelper::ShowInterstitial(AdCallback onSuccess, const std::string& placementName,
                                  const std::string& itemId, float waitAvaibale) {
    Show(true, std::move(onSuccess), placementName, itemId, waitAvaibale);
}

void IronHelper::ShowRewarded(AdCallback onSuccess, const std::string& placementName,
                              const std::string& itemId, float waitAvaibale) {
    Show(false, std::move(onSuccess), placementName, itemId, waitAvaibale);
}

void IronHelper::ShowInterstitialDoNotWait(AdCallback onSuccess, const std::string&,
                                           const std::string&) {
    DoNotWait(std::move(onSuccess));
}

void IronHelper::ShowRewardedDoNotWait(AdCallback onSuccess, const std::string&,
                                       const std::string&) {
    DoNotWait(std::move(onSuccess));
}

void IronHelper::OnBannerAdLoadedEvent() {
    AdsManager::SetStatus(AdType::Banner, AdEvent::Success, "", "");
    bannerIsLoaded = true;
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->LogEvent("show_ads_banner");
}
