// Analytics event records: the first field names the event, the others are its parameters
// (field names are the parameter names sent). Each record lists its fields, in declaration
// order, through Fields(): a value that is absent or "NONE" is left out of the event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/EnumText.h"

// (field name, value text); nullopt = the field has no value.
using EventFields = std::vector<std::pair<const char*, std::optional<std::string>>>;

// A level won for the first time.
struct Feature_LEVEL_STATUS {
    enum class EVENT_NAME : std::int32_t { level_pass = 0 };
    enum class USE_HINT : std::int32_t { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME EventName = EVENT_NAME::level_pass;
    std::string Level;
    std::string FailCount;
    USE_HINT UseHint = USE_HINT::NONE;

    EventFields Fields() const;
};

// The app gained focus.
struct Feature_SESSION_START {
    enum class EVENT_NAME : std::int32_t { session_start = 0 };

    EVENT_NAME EventName = EVENT_NAME::session_start;
    std::string Level;
    std::string FailCount;

    EventFields Fields() const;
};

// The app lost focus.
struct Feature_SESSION_END {
    enum class EVENT_NAME : std::int32_t { session_end = 0 };

    EVENT_NAME EventName = EVENT_NAME::session_end;
    std::string Level;
    std::string FailCount;

    EventFields Fields() const;
};

// A hint bought with brain points.
struct Feature_LEVEL_HINT {
    enum class EVENT_NAME : std::int32_t { level_hint = 0 };

    EVENT_NAME EventName = EVENT_NAME::level_hint;
    std::string Level;

    EventFields Fields() const;
};

// A daily reward claimed: the day slot (1 to 7) and whether it was the doubled claim.
struct Feature_DAILY_REWARD {
    enum class EVENT_NAME : std::int32_t { daily_reward_claim = 0 };
    enum class DOUBLE : std::int32_t { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME EventName = EVENT_NAME::daily_reward_claim;
    std::string Day;
    DOUBLE Double = DOUBLE::NONE;

    EventFields Fields() const;
};

// The result of an ad at a screen (interstitial, rewarded video) or of an app-open ad.
struct Feature_ADS_INTER {
    enum class EVENT_NAME : std::int32_t { ads_inter = 0 };
    enum class STATUS_RESULT : std::int32_t { NONE = 0, _fail = 1, _success = 2 };

    EVENT_NAME EventName = EVENT_NAME::ads_inter;
    STATUS_RESULT AdsStatus = STATUS_RESULT::NONE;
    std::optional<std::string> AdsPosition;

    EventFields Fields() const;
};

struct Feature_ADS_REWARD {
    enum class EVENT_NAME : std::int32_t { ads_reward = 0 };
    enum class STATUS_RESULT : std::int32_t { NONE = 0, _fail = 1, _success = 2 };

    EVENT_NAME EventName = EVENT_NAME::ads_reward;
    STATUS_RESULT AdsStatus = STATUS_RESULT::NONE;
    std::optional<std::string> AdsPosition;

    EventFields Fields() const;
};

struct Feature_ADS_OPEN_APP {
    enum class EVENT_NAME : std::int32_t { ads_open_app = 0 };
    enum class STATUS_RESULT : std::int32_t { NONE = 0, _fail = 1, _success = 2 };

    EVENT_NAME EventName = EVENT_NAME::ads_open_app;
    STATUS_RESULT AdsStatus = STATUS_RESULT::NONE;
    std::optional<std::string> AdsPosition;

    EventFields Fields() const;
};

// The mediation SDK reported an interstitial load or load failure.
struct STATUS_ADS_INTER_LOAD {
    enum class EVENT_NAME : std::int32_t { status_ads_inter_load = 0 };
    enum class STATUS_RESULT : std::int32_t { NONE = 0, _fail = 1, _success = 2 };

    EVENT_NAME EventName = EVENT_NAME::status_ads_inter_load;
    STATUS_RESULT AdsStatus = STATUS_RESULT::NONE;

    EventFields Fields() const;
};

// The same for rewarded videos.
struct STATUS_ADS_REWARD_LOAD {
    enum class EVENT_NAME : std::int32_t { status_ads_reward_load = 0 };
    enum class STATUS_RESULT : std::int32_t { NONE = 0, _fail = 1, _success = 2 };

    EVENT_NAME EventName = EVENT_NAME::status_ads_reward_load;
    STATUS_RESULT AdsStatus = STATUS_RESULT::NONE;

    EventFields Fields() const;
};

PW_ENUM_NAMES(Feature_LEVEL_STATUS::EVENT_NAME, {"level_pass", 0});
PW_ENUM_NAMES(Feature_LEVEL_STATUS::USE_HINT, {"NONE", 0}, {"_yes", 1}, {"_no", 2});
PW_ENUM_NAMES(Feature_SESSION_START::EVENT_NAME, {"session_start", 0});
PW_ENUM_NAMES(Feature_SESSION_END::EVENT_NAME, {"session_end", 0});
PW_ENUM_NAMES(Feature_LEVEL_HINT::EVENT_NAME, {"level_hint", 0});
PW_ENUM_NAMES(Feature_DAILY_REWARD::EVENT_NAME, {"daily_reward_claim", 0});
PW_ENUM_NAMES(Feature_DAILY_REWARD::DOUBLE, {"NONE", 0}, {"_yes", 1}, {"_no", 2});
PW_ENUM_NAMES(Feature_ADS_INTER::EVENT_NAME, {"ads_inter", 0});
PW_ENUM_NAMES(Feature_ADS_INTER::STATUS_RESULT, {"NONE", 0}, {"_fail", 1}, {"_success", 2});
PW_ENUM_NAMES(Feature_ADS_REWARD::EVENT_NAME, {"ads_reward", 0});
PW_ENUM_NAMES(Feature_ADS_REWARD::STATUS_RESULT, {"NONE", 0}, {"_fail", 1}, {"_success", 2});
PW_ENUM_NAMES(Feature_ADS_OPEN_APP::EVENT_NAME, {"ads_open_app", 0});
PW_ENUM_NAMES(Feature_ADS_OPEN_APP::STATUS_RESULT, {"NONE", 0}, {"_fail", 1}, {"_success", 2});
PW_ENUM_NAMES(STATUS_ADS_INTER_LOAD::EVENT_NAME, {"status_ads_inter_load", 0});
PW_ENUM_NAMES(STATUS_ADS_INTER_LOAD::STATUS_RESULT, {"NONE", 0}, {"_fail", 1}, {"_success", 2});
PW_ENUM_NAMES(STATUS_ADS_REWARD_LOAD::EVENT_NAME, {"status_ads_reward_load", 0});
PW_ENUM_NAMES(STATUS_ADS_REWARD_LOAD::STATUS_RESULT, {"NONE", 0}, {"_fail", 1}, {"_success", 2});
