// The player record's removed-ads setter and its banner hook.
#include "game/data/GameData.h"

#include "engine/core/World.h"
#include "game/services/AdsManager.h"

namespace {
void DefaultBannerAreaUpdate() {
    AdsManager::UpdateBannerArea();
}
void RestoreBannerHook() {
    UserData::bannerAreaUpdate = &DefaultBannerAreaUpdate;
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&RestoreBannerHook);
    return true;
}();
}  // namespace

void (*UserData::bannerAreaUpdate)() = &DefaultBannerAreaUpdate;

void UserData::SetIsRemovedAds(bool value) {
    if (_isRemovedAds == value) return;
    _isRemovedAds = value;
    if (bannerAreaUpdate) bannerAreaUpdate();
}
