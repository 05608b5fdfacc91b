// The event bus: registration, removal and three-band posting over immutable handler lists.
#include "game/foundation/EventDispatcher.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

PW_REGISTER_COMPONENT(EventDispatcher);

namespace {
std::string Describe(EventID id) {
    std::string_view name = EventIDName(id);
    return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}
}  // namespace

std::string_view EventIDName(EventID id) {
    for (const engine::EnumEntry& e : engine::EnumNames<EventID>::kValues)
        if (e.value == static_cast<std::int64_t>(id)) return e.name;
    return {};
}

EventDispatcher::ListenerMap* EventDispatcher::Band(EventType band) {
    switch (band) {
        case EventType::Early:
            return &_earlyListeners;
        case EventType::Normal:
            return &_normalListeners;
        case EventType::Late:
            return &_lateListeners;
    }
    return nullptr;
}

const EventDispatcher::ListenerMap* EventDispatcher::Band(EventType band) const {
    return const_cast<EventDispatcher*>(this)->Band(band);
}

void EventDispatcher::RegisterListener(EventID eventID, EventHandler callback,
                                       EventType eventType) {
    ListenerMap* map = Band(eventType);
    if (!map) {
        engine::Log::Warning("[EventDispatcher] RegisterListener: unknown band " +
                             std::to_string(static_cast<int>(eventType)) + " for " +
                             Describe(eventID) + "; nothing registered");
        return;
    }
    if (!callback) return;
    HandlerList& entry = (*map)[eventID];
    auto next = std::make_shared<std::vector<EventHandler>>();
    if (entry) {
        next->reserve(entry->size() + 1);
        *next = *entry;
    }
    next->push_back(std::move(callback));
    entry = std::move(next);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventHandler& callback) {
    for (ListenerMap* map : {&_earlyListeners, &_normalListeners, &_lateListeners}) {
        auto it = map->find(eventID);
        if (it == map->end() || !it->second) continue;
        const std::vector<EventHandler>& current = *it->second;
        auto match = std::find(current.rbegin(), current.rend(), callback);
        if (match == current.rend()) continue;
        auto next = std::make_shared<std::vector<EventHandler>>();
        next->reserve(current.size() - 1);
        const auto skip = std::prev(match.base());
        for (auto h = current.begin(); h != current.end(); ++h)
            if (h != skip) next->push_back(*h);
        it->second = std::move(next);
    }
}

void EventDispatcher::PostBand(ListenerMap& map, EventID eventID, const EventParam& param) {
    auto it = map.find(eventID);
    if (it == map.end()) return;
    // Hold the list as read: handlers may replace the entry, or clear the map, meanwhile.
    HandlerList list = it->second;
    if (!list || list->empty()) {
        map.erase(it);
        return;
    }
    for (const EventHandler& handler : *list) {
        if (handler.expired()) {
            engine::Log::Warning("[EventDispatcher] " + Describe(eventID) +
                                 ": skipped a handler whose object was destroyed without "
                                 "removing it");
            continue;
        }
        handler(param);
    }
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
    // A handler may destroy the bus itself (DestroyImmediate); stop before touching it then.
    const std::shared_ptr<engine::detail::Lifeline> life = lifeline();
    PostBand(_earlyListeners, eventID, param);
    if (!life->object) return;
    PostBand(_normalListeners, eventID, param);
    if (!life->object) return;
    PostBand(_lateListeners, eventID, param);
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _normalListeners.clear();
    _lateListeners.clear();
}

bool EventDispatcher::HasEntry(EventType band, EventID eventID) const {
    const ListenerMap* map = Band(band);
    return map && map->count(eventID) != 0;
}

int EventDispatcher::HandlerCount(EventType band, EventID eventID) const {
    const ListenerMap* map = Band(band);
    if (!map) return -1;
    auto it = map->find(eventID);
    if (it == map->end()) return -1;
    return it->second ? static_cast<int>(it->second->size()) : 0;
}

void EventDispatcherExtension::RegisterListener(const engine::Component*, EventID eventID,
                                                EventHandler callback, EventType eventType) {
    EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback), eventType);
}

void EventDispatcherExtension::PostEvent(const engine::Component*, EventID eventID,
                                         const EventParam& param) {
    EventDispatcher::Instance()->PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const engine::Component*, EventID eventID) {
    EventDispatcher::Instance()->PostEvent(eventID, EventParam{});
}
