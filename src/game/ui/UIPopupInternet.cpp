// The no-internet popup.
#include "game/ui/UIPopupInternet.h"

#include "engine/localization/Localization.h"
#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/UIToast.h"
#include "game/ui/Util.h"

PW_REGISTER_COMPONENT(UIPopupInternet);
PW_SCENE_ACTION(UIPopupInternet, "CheckInternet", [](UIPopupInternet& p) { p.CheckInternet(); });
PW_SCENE_ACTION(UIPopupInternet, "Close", [](UIPopupInternet& p) { p.Close(); });

void UIPopupInternet::CheckInternet() {
    SoundManager::Play("Button");
    if (Util::InternetConnection()) {
        LevelBus::Post(EventID::InternetConnection, true);
        return;
    }
    // A press that seems to do nothing reads as a broken button: say that it tried.
    UIToast::ShowError(engine::Localization::Translate("NoInternet_StillOffline"));
}

void UIPopupInternet::Close() {
    SoundManager::Play("Button");
    Hide();
}
