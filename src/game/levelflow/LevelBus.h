// Event-bus access for the level-flow components: register, remove and post without creating
// a new bus while the world is being torn down.
#pragma once

#include "game/foundation/EventDispatcher.h"

class LevelBus : private EventDispatcher {
  public:
    // Registers `handler` for `id` in band Normal.
    static void On(EventID id, EventHandler handler) {
        EventDispatcher::Instance()->RegisterListener(id, std::move(handler), EventType::Normal);
    }
    // Removes a registration; nothing to do when the bus is already gone.
    static void Off(EventID id, const EventHandler& handler) {
        if (EventDispatcher* bus = Live()) bus->RemoveListener(id, handler);
    }
    static void Post(EventID id, const EventParam& param = {}) {
        EventDispatcher::Instance()->PostEvent(id, param);
    }

  private:
    static EventDispatcher* Live() {
        EventDispatcher* bus = instance.get();
        return bus && !bus->destroying() ? bus : nullptr;
    }
};
