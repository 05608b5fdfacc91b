// Attribution events (operation without the attribution SDK yet).
#include "services/AppsflyerHelper.h"

void AppsflyerHelper::Log(eventId /*id*/) {}
