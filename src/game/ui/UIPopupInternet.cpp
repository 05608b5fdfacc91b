// The no-internet popup.
#include "game/ui/UIPopupInternet.h"

#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/Util.h"

PW_REGISTER_COMPONENT(UIPopupInternet);
PW_SCENE_ACTION(UIPopupInternet, "CheckInternet", [](UIPopupInternet& p) { p.CheckInternet(); });

void UIPopupInternet::CheckInternet() {
    SoundManager::Play("Button");
    if (Util::InternetConnection()) LevelBus::Post(EventID::InternetConnection, true);
}
