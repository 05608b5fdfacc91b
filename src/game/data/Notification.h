// A class-level notification with any number of subscribers, each tied to the object that owns
// it: a subscriber whose object has been destroyed is skipped and dropped, never called.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

template <class... Args>
class Notification {
  public:
    using Handler = std::function<void(Args...)>;

    // Adds `handler` on behalf of `owner` (null: a free handler that lives until Clear).
    void Add(const engine::Object* owner, Handler handler) {
        Entry e;
        e.owned = owner != nullptr;
        if (owner) e.life = owner->lifeline();
        e.owner = owner;
        e.handler = std::move(handler);
        entries_.push_back(std::move(e));
    }
    // Removes every handler that `owner` added.
    void Remove(const engine::Object* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner || e.dead(); });
    }
    void Clear() { entries_.clear(); }
    // True when at least one live subscriber listens.
    bool HasListeners() const {
        for (const Entry& e : entries_)
            if (!e.dead()) return true;
        return false;
    }
    // Calls the live subscribers in the order they were added. A handler added or removed while
    // the notification runs takes effect from the next one.
    void Invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead(); });
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (!e.dead()) e.handler(args...);
    }

  private:
    struct Entry {
        bool owned = false;
        std::shared_ptr<engine::detail::Lifeline> life;
        const engine::Object* owner = nullptr;
        Handler handler;
        bool dead() const { return owned && (!life || !life->object); }
    };
    std::vector<Entry> entries_;
};
