// The no-internet popup.
#include "ui/UIPopupInternet.h"

#include "audio/SoundManager.h"
#include "levelflow/LevelBus.h"
#include "ui/Util.h"

// Plays the click sound, checks the connection and posts InternetConnection with true on success;
// on failure it posts nothing.
PW_REGISTER_COMPONENT(UIPopupInternet);
PW_SCENE_ACTION(UIPopupInternet, "CheckInternet", [](UIPopupInternet& p) { p.CheckInternet(); });

void UIPopupInternet::CheckInternet() {
    SoundManager::Play("Button");
    if (Util::InternetConnection()) LevelBus::Post(EventID::InternetConnection, true);
}
