// The settings panel: back, language and home buttons, the app version and the current
// language's flag (the music, sound and vibration switches are UIToggle components of their own).
#pragma once

#include "game/foundation/EventDispatcher.h"
#include "game/ui/LanguageObj.h"
#include "game/ui/UICore.h"

class UISetting : public UICore {
  public:
    engine::Ref<engine::Button> btnBack, btnLanguage, btnHome;
    engine::Ref<engine::Text> txtAppVersion;
    engine::Ref<LanguageObj> languageObj;  // its listLanguage gives the flags
    engine::Ref<engine::UIImage> currentLanguageImg;
    // The testers' entry to the debug popup: shown only in a test build (its press is scene data).
    engine::Ref<engine::Button> btnDebug;

    static void Fields(engine::FieldList<UISetting>& f);

    // First frame: version text, buttons, the home button hidden, the debug entry shown only in a
    // test build, the current flag.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the flag of the current language (kept as it is when the list does not offer it).
    void ChangeLanguageHandler(const EventParam& obj);
};
