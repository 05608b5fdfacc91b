// The main-thread dispatcher and the off-main-thread seam.
#include "engine/sdk/MainThreadDispatcher.h"

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/ProcessInfo.h"

namespace engine::sdk {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
const std::thread::id g_mainThread = std::this_thread::get_id();
bool g_queueOffThread = !ThreadsAvailable();
}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& action : batch)
        action();
}

std::size_t MainThreadDispatcher::Pending() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.clear();
}

bool MainThreadDispatcher::OnMainThread() {
    return std::this_thread::get_id() == g_mainThread;
}

void RunOffMainThread(std::function<void()> work) {
    if (!work) return;
    if (g_queueOffThread || !ThreadsAvailable()) {
        MainThreadDispatcher::Enqueue(std::move(work));
        return;
    }
    std::thread worker(std::move(work));
    worker.join();
}

void QueueOffMainThreadWork(bool queue) {
    g_queueOffThread = queue || !ThreadsAvailable();
}

}  // namespace engine::sdk
