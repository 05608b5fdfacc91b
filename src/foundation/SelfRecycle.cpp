// SelfRecycle: counts its lifetime down in game time and recycles its object at zero.
#include "foundation/SelfRecycle.h"

#include "foundation/ObjectPool.h"
#include "platform/core/World.h"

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
