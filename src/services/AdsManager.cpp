// The ads facade's operations.
#include "services/AdsManager.h"

void AdsManager::UpdateBannerArea() {}
bool AdsManager::InterstitialIsReady() {
    return false;
}
bool AdsManager::VideoRewaredIsReady() {
    return false;
}
