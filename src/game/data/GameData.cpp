// The player record's removed-ads setter and its banner hook.
#include "game/data/GameData.h"

// Empty until the ads facade plugs in its banner recompute (the data layer sits below it).
void (*UserData::bannerAreaUpdate)() = nullptr;

void UserData::SetIsRemovedAds(bool value) {
    if (_isRemovedAds == value) return;
    _isRemovedAds = value;
    if (bannerAreaUpdate) bannerAreaUpdate();
}
