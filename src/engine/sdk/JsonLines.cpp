// JSON-lines event files in the data folder.
#include "engine/sdk/JsonLines.h"

#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

namespace engine::sdk {
namespace {
std::mutex g_mutex;
}

void AppendJsonLine(std::string_view fileName, const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json line;
    line["time"] = DeviceClock::FormatUtc(DeviceClock::Now());
    for (auto it = fields.begin(); it != fields.end(); ++it)
        line[it.key()] = it.value();
    // Invalid UTF-8 in a value is replaced rather than losing the whole event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::filesystem::path path = DataFolder::Join(fileName);
    // One write per line in append mode, so a crash leaves at most one torn last line; a link
    // or named pipe in the file's place is refused, and the file is rotated at its limit.
    if (FileResult r = AppendToFile(path, text, kJsonLinesRotateBytes); !r)
        Log::Error("[Sdk] " + r.error + "; the event is lost");
}

}  // namespace engine::sdk
