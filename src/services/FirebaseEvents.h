// Analytics event records: the first field names the event, the others are its parameters
// (field names are the parameter names sent).
#pragma once

#include <cstdint>
#include <string>

// A level won for the first time.
struct Feature_LEVEL_STATUS {
    enum class EVENT_NAME : std::int32_t { level_pass = 0 };
    enum class USE_HINT : std::int32_t { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME EventName = EVENT_NAME::level_pass;
    std::string Level;
    std::string FailCount;
    USE_HINT UseHint = USE_HINT::NONE;
};

// The app gained focus.
struct Feature_SESSION_START {
    enum class EVENT_NAME : std::int32_t { session_start = 0 };

    EVENT_NAME EventName = EVENT_NAME::session_start;
    std::string Level;
    std::string FailCount;
};

// The app lost focus.
struct Feature_SESSION_END {
    enum class EVENT_NAME : std::int32_t { session_end = 0 };

    EVENT_NAME EventName = EVENT_NAME::session_end;
    std::string Level;
    std::string FailCount;
};
