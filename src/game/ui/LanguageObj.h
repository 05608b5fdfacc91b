// One entry of the language list: a flag, the language's name in the current language, and a
// button that makes it the current language.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

// One offered language: its name (as the tables spell it, also the key of its display name)
// and its flag.
struct LanguageData {
    std::string language;
    engine::ContentId spr;

    static void Fields(engine::FieldList<LanguageData>& f);
};

class LanguageObj : public engine::Behaviour {
  public:
    std::vector<LanguageData> listLanguage;
    engine::ContentId notSelected, selected;  // button sprites
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Text> txt;
    engine::Ref<engine::UIImage> flag;
    int index = 0;
    std::string stringLanguage;

    static void Fields(engine::FieldList<LanguageObj>& f);

    // Shows entry `index` of listLanguage: its flag and its name in capitals.
    void Init(int index);
    // First frame: wires the button, listens to language changes, shows the state.
    void Start() override;
    void OnDestroy() override;
    // Highlights the entry when it is the current language and translates its name.
    void UpdateStatus();
    // The flag of the current language, empty when listLanguage does not offer it.
    engine::ContentId getImgByLanguage() const;
    // The button: makes this entry's language current, stores it, posts ChangeLanguage.
    void Choose();

  private:
    engine::LocalizationSubscription subscription_;
};
