// SelfRecycle: counts its lifetime down in game time and recycles its object at zero.
#include "game/foundation/SelfRecycle.h"

#include "game/foundation/ObjectPool.h"
#include "engine/core/World.h"

PW_REGISTER_COMPONENT(SelfRecycle);

void SelfRecycle::OnEnable() {
    currentTime = timeExist;
}

void SelfRecycle::LateUpdate() {
    // Game time: the countdown stands still while the time scale is 0.
    currentTime -= engine::Time::deltaTime();
    if (currentTime <= 0 && gameObject()->activeInHierarchy() && !gameObject()->destroying())
        Recycle(gameObject());
}
