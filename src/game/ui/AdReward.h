// The advertisement paths the screens share: an ad the player asked for in exchange for a
// reward (a rewarded video, else an interstitial), and an interstitial shown between screens.
// Both clear the ads facade's showing flag, log the ad's analytics and attribution events, and
// open the no-internet popup when an ad failed for lack of network.
#pragma once

#include <functional>
#include <string>

namespace adreward {

// Shows a rewarded video when one is ready, else an interstitial the player asked for, else
// nothing (and `after` does not run). `grant` runs on success; `after` runs after every result.
// False when no ad was ready, so nothing was asked for.
bool ShowRewardedOrInterstitial(const std::string& placement, std::function<void()> grant,
                                std::function<void()> after = {});

// Shows an interstitial under the facade's rules. With `checkReady`, nothing happens when none
// is loaded; with `reportOffline`, a result for lack of network (or of an ad) while the probe
// says offline posts InternetConnection false.
void ShowInterstitial(const std::string& placement, bool checkReady, bool reportOffline);

// The item id the ads carry: the current stage's level number as text.
std::string CurrentLevelText();

}  // namespace adreward
