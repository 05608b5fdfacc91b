// Tunable game configuration: ad and rating timing, internet-check cadence. Values come from
// these defaults, then the scene's data manager, then remote configuration.
#pragma once

#include <cstdint>

#include "engine/serialize/Reflect.h"

struct GameConfig {
    std::int32_t timePlayToShowAds = 20;  // seconds after an interstitial before an automatic one
    bool isShowRate = false;              // the rating popup may be offered
    std::int32_t levelPlayToShowAds = 5;  // interstitials start once level number - 1 reaches this
    std::int32_t showRateLevel = 3;       // level whose finish offers the rating popup
    std::int32_t levelStartCheck = 10;    // catalogue index whose unlock starts internet checks
    std::int32_t levelCountdown = 3;      // level starts between two internet checks
    bool isShowAOA = true;                // app-open ads enabled

    static void Fields(engine::FieldList<GameConfig>& f) {
        f.Add("timePlayToShowAds", &GameConfig::timePlayToShowAds)
            .Add("isShowRate", &GameConfig::isShowRate)
            .Add("levelPlayToShowAds", &GameConfig::levelPlayToShowAds)
            .Add("showRateLevel", &GameConfig::showRateLevel)
            .Add("levelStartCheck", &GameConfig::levelStartCheck)
            .Add("levelCountdown", &GameConfig::levelCountdown)
            .Add("isShowAOA", &GameConfig::isShowAOA);
    }
};
