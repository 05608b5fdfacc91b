// Appending events as JSON lines (one object per line, with a timestamp) to data-folder files.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::sdk {

// Past this size an event file is renamed to "<file>.1" (replacing the older copy) and started
// afresh, so a thousand sessions never fill the disk.
inline constexpr std::uint64_t kJsonLinesRotateBytes = 4u << 20;

// Appends {"time": <UTC time of the device clock>, ...fields} as one line to `fileName` in the
// data folder. Safe from any thread; a write failure is logged and the event is lost.
void AppendJsonLine(std::string_view fileName, const nlohmann::ordered_json& fields);

}  // namespace engine::sdk
