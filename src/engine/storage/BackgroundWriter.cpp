// The background writer's worker thread and its queue.
#include "engine/storage/BackgroundWriter.h"

#include <system_error>
#include <utility>

namespace engine {

BackgroundWriter::BackgroundWriter() {
    try {
        worker_ = std::thread([this] { Run(); });
        threaded_ = true;
    } catch (const std::system_error&) {
        threaded_ = false;  // no threads here: Write writes at once
    }
}

BackgroundWriter::~BackgroundWriter() {
    if (!threaded_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();  // the worker drains the queue before it stops
}

void BackgroundWriter::Write(const std::filesystem::path& path, std::string text) {
    if (!threaded_) {
        std::string error = WriteNow({path, std::move(text)});
        ++writesDone_;
        if (!error.empty()) failures_.push_back(std::move(error));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Pending& p : queue_)
            if (p.path == path) {
                p.text = std::move(text);  // not started yet: the newest text is all that counts
                replaced = true;
                break;
            }
        if (!replaced) queue_.push_back({path, std::move(text)});
    }
    wake_.notify_one();
}

void BackgroundWriter::Flush() {
    if (!threaded_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

long long BackgroundWriter::writesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writesDone_;
}

void BackgroundWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping with nothing left
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        std::string error = WriteNow(p);
        lock.lock();
        writing_ = false;
        ++writesDone_;
        if (!error.empty()) failures_.push_back(std::move(error));
        if (queue_.empty()) idle_.notify_all();
    }
}

std::vector<std::string> BackgroundWriter::TakeFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failures_, {});
}

std::string BackgroundWriter::WriteNow(const Pending& p) {
    return WriteFileAtomic(p.path, p.text).error;
}

}  // namespace engine
