// TEMPORARY stand-in for the victory popup's next button (see the header).
#include "app/TemporaryNextLevel.h"

#include "levelflow/LevelBus.h"
#include "platform/tween/Tween.h"

PW_REGISTER_COMPONENT(TemporaryNextLevel);

void TemporaryNextLevel::OnEnable() {
    LevelBus::On(EventID::FinishLevel,
                 EventHandler::Bind(this, &TemporaryNextLevel::FinishLevelHandler));
}

void TemporaryNextLevel::OnDisable() {
    LevelBus::Off(EventID::FinishLevel,
                  EventHandler::Bind(this, &TemporaryNextLevel::FinishLevelHandler));
}

void TemporaryNextLevel::FinishLevelHandler(const EventParam& /*payload*/) {
    // Not from inside the FinishLevel post: the game core finishes its win handling first.
    engine::Tweens::DelayedCall(delaySeconds, [] {
        LevelBus::Post(EventID::InitLevel);
    }).SetTarget(this);
}
