// Scene components that post a configured event when a control or an animation calls them.
#pragma once

#include <vector>

#include "game/foundation/EventDispatcher.h"
#include "engine/core/Object.h"

// Posts `eventID` with an empty payload.
class RaiseEventHelper : public engine::Behaviour {
  public:
    void In_Raise();

    static void Fields(engine::FieldList<RaiseEventHelper>& f) {
        f.Add("eventID", &RaiseEventHelper::eventID);
    }

    EventID eventID = EventID::None;  // set in the scene
};

// Posts one of `eventList`, chosen by index, with an empty payload.
class RaiseEventInListHelper : public engine::Behaviour {
  public:
    // Does nothing for an index outside the list.
    void In_Raise(int index);

    static void Fields(engine::FieldList<RaiseEventInListHelper>& f) {
        f.Add("eventList", &RaiseEventInListHelper::eventList);
    }

    std::vector<EventID> eventList;  // set in the scene
};
