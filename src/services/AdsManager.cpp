// The ads facade's operations.
#include "services/AdsManager.h"

void AdsManager::UpdateBannerArea() {}
