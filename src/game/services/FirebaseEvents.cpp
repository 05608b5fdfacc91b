// Field lists of the analytics event records, in declaration order.
#include "game/services/FirebaseEvents.h"

EventFields Feature_LEVEL_STATUS::Fields() const {
    return {{"EventName", EnumText(EventName)},
            {"Level", Level},
            {"FailCount", FailCount},
            {"UseHint", EnumText(UseHint)}};
}

EventFields Feature_SESSION_START::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"Level", Level}, {"FailCount", FailCount}};
}

EventFields Feature_SESSION_END::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"Level", Level}, {"FailCount", FailCount}};
}

EventFields Feature_LEVEL_HINT::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"Level", Level}};
}

EventFields Feature_DAILY_REWARD::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"Day", Day}, {"Double", EnumText(Double)}};
}

EventFields Feature_ADS_INTER::Fields() const {
    return {{"EventName", EnumText(EventName)},
            {"AdsStatus", EnumText(AdsStatus)},
            {"AdsPosition", AdsPosition}};
}

EventFields Feature_ADS_REWARD::Fields() const {
    return {{"EventName", EnumText(EventName)},
            {"AdsStatus", EnumText(AdsStatus)},
            {"AdsPosition", AdsPosition}};
}

EventFields Feature_ADS_OPEN_APP::Fields() const {
    return {{"EventName", EnumText(EventName)},
            {"AdsStatus", EnumText(AdsStatus)},
            {"AdsPosition", AdsPosition}};
}

EventFields STATUS_ADS_INTER_LOAD::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"AdsStatus", EnumText(AdsStatus)}};
}

EventFields STATUS_ADS_REWARD_LOAD::Fields() const {
    return {{"EventName", EnumText(EventName)}, {"AdsStatus", EnumText(AdsStatus)}};
}
