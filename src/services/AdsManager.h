// The ads facade: the one place the game asks for advertisements.
#pragma once

class AdsManager {
  public:
    // Recomputes the banner area after the removed-ads flag changed.
    static void UpdateBannerArea();
};
