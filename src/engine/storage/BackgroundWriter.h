// Atomic file writes handed to a worker thread, so a frame that changes a small state file does
// not wait for the disk. Writes to the same path coalesce: only the newest text is written, once
// the worker comes to it. Flush waits for everything handed over; the destructor flushes, so
// nothing handed over is lost when the program closes normally.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/Files.h"

namespace engine {

class BackgroundWriter {
  public:
    BackgroundWriter();
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues `text` to replace `path` atomically (WriteFileAtomic). Where threads cannot be
    // started (a browser build without them) the write happens here and now.
    void Write(const std::filesystem::path& path, std::string text);
    // Returns once every write handed over so far is on the disk (or has failed).
    void Flush();
    // Writes completed since construction (coalesced writes count once).
    long long writesDone() const;
    // The errors of writes that failed since the last call, for the owner to report on its own
    // thread (the log is the main thread's).
    std::vector<std::string> TakeFailures();

  private:
    struct Pending {
        std::filesystem::path path;
        std::string text;
    };
    void Run();
    // Writes, and returns the error to report (empty on success).
    static std::string WriteNow(const Pending& p);

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Pending> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    long long writesDone_ = 0;
    std::vector<std::string> failures_;
    std::thread worker_;
    bool threaded_ = false;
};

}  // namespace engine
