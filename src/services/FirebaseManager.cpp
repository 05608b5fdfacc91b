// The analytics and remote-configuration gateway.
#include "services/FirebaseManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"

namespace {
engine::Ref<FirebaseManager> g_instance;
void ResetInstance() {
    g_instance.reset();
}

using Params = std::vector<std::pair<std::string, std::string>>;

// Until the analytics SDK stand-in exists, each event is appended as one JSON line to
// "analytics.jsonl" in the data folder, {"time": ..., "event": ..., "params": {...}}: enough to
// see what the game reports, in the form the stand-in keeps.
void Record(const std::string& event, const Params& params) {
    nlohmann::ordered_json line;
    line["time"] =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["event"] = event;
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : params)
        line["params"][name] = value;
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::filesystem::path file = engine::DataFolder::Join("analytics.jsonl");
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        engine::Log::Warning("[Firebase] cannot record the event " + event + " in '" +
                             file.string() + "'");
        return;
    }
    // One write per line, so lines of concurrent writers never interleave.
    ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size()))
        engine::Log::Warning("[Firebase] the event " + event + " was not fully recorded");
}

const char* UseHintText(Feature_LEVEL_STATUS::USE_HINT h) {
    switch (h) {
        case Feature_LEVEL_STATUS::USE_HINT::_yes:
            return "_yes";
        case Feature_LEVEL_STATUS::USE_HINT::_no:
            return "_no";
        default:
            return "";
    }
}
}  // namespace

FirebaseManager* FirebaseManager::Instance() {
    return g_instance.get();
}

void FirebaseManager::Init(std::function<void()> /*onDone*/) {}

void FirebaseManager::LogEvent(const std::string& eventName) {
    Record(eventName, {});
}

void FirebaseManager::LogEvent(const Feature_LEVEL_STATUS& record) {
    Params params{{"Level", record.Level}, {"FailCount", record.FailCount}};
    // A parameter left at NONE is not sent.
    if (record.UseHint != Feature_LEVEL_STATUS::USE_HINT::NONE)
        params.emplace_back("UseHint", UseHintText(record.UseHint));
    Record("level_pass", params);
}

void FirebaseManager::LogEvent(const Feature_SESSION_START& record) {
    Record("session_start", {{"Level", record.Level}, {"FailCount", record.FailCount}});
}

void FirebaseManager::LogEvent(const Feature_SESSION_END& record) {
    Record("session_end", {{"Level", record.Level}, {"FailCount", record.FailCount}});
}

void FirebaseManager::Awake() {
    engine::RegisterStaticReset(&ResetInstance);
    if (!g_instance) g_instance = this;
}

void FirebaseManager::OnDestroy() {
    if (g_instance.get() == this) g_instance.reset();
}
