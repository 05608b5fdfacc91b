// The engine log: information, warning and error lines to stderr, a file and test captures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::uint64_t kLogRotateBytes = 1u << 20;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // An information line the terminal shows even when it only shows warnings (the one line a
    // game prints when it starts).
    static void Announce(std::string_view text);

    // Lines below this level are not written to stderr (the file and captures get everything).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
    // Appends every line to this file from now on; an empty path closes it. A link, folder or
    // named pipe in its place is refused (stderr only then). Past kLogRotateBytes the file is
    // renamed to "<file>.1" (replacing the older copy) and a new one is started, also in the
    // middle of a run.
    static void SetFile(const std::filesystem::path& path);

  private:
    static void WriteLine(LogLevel level, std::string_view text, bool toConsole);
};

// Records every log line written while it lives (tests read them back).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view needle) const;
    bool Contains(LogLevel level, std::string_view needle) const;
    int Count(std::string_view needle) const;
    void Clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace engine
