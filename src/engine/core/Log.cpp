// Log sinks: stderr, an optional file and any live captures.
#include "engine/core/Log.h"

#include "engine/storage/Files.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    AppendFile file;
    bool fileErrorShown = false;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    WriteLine(level, text, false);
}

void Log::Announce(std::string_view text) {
    WriteLine(LogLevel::Info, text, true);
}

void Log::WriteLine(LogLevel level, std::string_view text, bool toConsole) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && (toConsole || level >= s.consoleLevel)) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.isOpen()) {
        std::string line = Prefix(level);
        line.append(text);
        line += '\n';
        if (FileResult r = s.file.Append(line); !r && !s.fileErrorShown) {
            s.fileErrorShown = true;  // once: a full disk must not flood the terminal
            std::fprintf(stderr, "[warning] %s\n", r.error.c_str());
        }
    }
    for (LogCapture* c : s.captures)
        c->lines_.push_back({level, std::string(text)});
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.Close();
    s.fileErrorShown = false;
    if (path.empty()) return;
    if (FileResult r = s.file.Open(path, kLogRotateBytes); !r)
        std::fprintf(stderr, "[warning] %s; logging to stderr only\n", r.error.c_str());
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view needle) const {
    return Count(needle) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(needle) != std::string::npos;
    });
}

int LogCapture::Count(std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

}  // namespace engine
