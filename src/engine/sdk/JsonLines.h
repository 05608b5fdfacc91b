// Appending events as JSON lines (one object per line, with a timestamp) to data-folder files.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::sdk {

// Appends {"time": <UTC time of the device clock>, ...fields} as one line to `fileName` in the
// data folder. Safe from any thread; a write failure is logged and the event is lost.
void AppendJsonLine(std::string_view fileName, const nlohmann::ordered_json& fields);

}  // namespace engine::sdk
