// Attribution events. Only the operation the level flow calls exists so far; the counters and
// the attribution SDK come with the analytics work.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"

class AppsflyerHelper : public engine::Behaviour {
  public:
    // The value's name is the attribution event's name and its counter's preferences key.
    enum class eventId : std::int32_t {
        af_reward_video = 0,
        af_inter_ads = 1,
        af_ads_open_app = 2,
        pass_level_15 = 3,
    };

    // Sends one attribution event.
    static void Log(eventId id);
};
