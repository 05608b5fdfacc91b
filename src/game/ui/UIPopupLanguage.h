// The language list: one entry per offered language, built on its first showing.
#pragma once

#include <vector>

#include "game/ui/LanguageObj.h"
#include "game/ui/UICore.h"

class UIPopupLanguage : public UICore {
  public:
    // How many entries the list offers.
    static constexpr int kLanguageCount = 10;

    engine::Ref<engine::Button> btnBack;
    engine::Ref<LanguageObj> prefab;  // the entry template; its listLanguage lists the languages
    engine::Ref<engine::GameObject> languageGroup;
    std::vector<engine::Ref<LanguageObj>> languageObjs;

    static void Fields(engine::FieldList<UIPopupLanguage>& f);

    // First frame: wires the back button and builds the entries.
    void Start() override;
    // Creates one entry per offered language inside languageGroup.
    void CreateLanguageObj();
};
