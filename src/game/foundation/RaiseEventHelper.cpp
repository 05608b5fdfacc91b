// RaiseEventHelper and RaiseEventInListHelper: post configured events from scene wiring.
#include "game/foundation/RaiseEventHelper.h"

#include "engine/serialize/SceneEvent.h"

PW_REGISTER_COMPONENT(RaiseEventHelper);
PW_REGISTER_COMPONENT(RaiseEventInListHelper);
PW_SCENE_ACTION(RaiseEventHelper, "In_Raise", [](RaiseEventHelper& h) { h.In_Raise(); });
PW_SCENE_ACTION_INT(RaiseEventInListHelper, "In_Raise",
                    [](RaiseEventInListHelper& h, int index) { h.In_Raise(index); });

void RaiseEventHelper::In_Raise() {
    EventDispatcherExtension::PostEvent(this, eventID);
}

void RaiseEventInListHelper::In_Raise(int index) {
    if (index < 0 || index >= static_cast<int>(eventList.size())) return;
    EventDispatcherExtension::PostEvent(this, eventList[static_cast<size_t>(index)]);
}
