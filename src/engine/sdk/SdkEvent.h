// A notification an SDK raises, with any number of subscribed handlers.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::sdk {

template <class... Args>
class SdkEvent {
  public:
    using Handler = std::function<void(Args...)>;
    SdkEvent& operator+=(Handler h) {
        if (h) handlers_.push_back(std::move(h));
        return *this;
    }
    // Handlers added while it runs wait for the next notification.
    void Invoke(Args... args) const {
        const std::vector<Handler> now = handlers_;
        for (const Handler& h : now)
            h(args...);
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace engine::sdk
