// RaiseEventHelper and RaiseEventInListHelper: post configured events from scene wiring.
#include "foundation/RaiseEventHelper.h"

PW_REGISTER_COMPONENT(RaiseEventHelper);
PW_REGISTER_COMPONENT(RaiseEventInListHelper);

void RaiseEventHelper::In_Raise() {
    EventDispatcherExtension::PostEvent(this, eventID);
}

void RaiseEventInListHelper::In_Raise(int index) {
    // With three events, 0 to 2 post, while -1 and 3 are ignored.
    if (index < 0 || index >= static_cast<int>(eventList.size())) return;
    EventDispatcherExtension::PostEvent(this, eventList[static_cast<size_t>(index)]);
}
