// The ads facade: the one place the game asks for advertisements.
#pragma once

class AdsManager {
  public:
    // Recomputes the banner area after the removed-ads flag changed.
    static void UpdateBannerArea();
    // Whether an interstitial / a rewarded video is loaded and can be shown now.
    static bool InterstitialIsReady();
    static bool VideoRewaredIsReady();
};
