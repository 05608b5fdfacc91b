// JSON-lines event files in the data folder.
#include "engine/sdk/JsonLines.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdk/DeviceClock.h"
#include "engine/storage/DataFolder.h"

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
    // One write per line in append mode, so a crash leaves at most one torn last line.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) Log::Error("[Sdk] cannot append to '" + path.string() + "'");
}

}  // namespace engine::sdk
