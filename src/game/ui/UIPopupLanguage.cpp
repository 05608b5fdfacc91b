// The language list.
#include "game/ui/UIPopupLanguage.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/EventDispatcher.h"

void UIPopupLanguage::Fields(engine::FieldList<UIPopupLanguage>& f) {
    f.Inherit<UICore>();
    f.Add("btnBack", &UIPopupLanguage::btnBack)
        .Add("prefab", &UIPopupLanguage::prefab)
        .Add("languageGroup", &UIPopupLanguage::languageGroup);
}

PW_REGISTER_COMPONENT(UIPopupLanguage);

void UIPopupLanguage::Start() {
    if (engine::Button* back = btnBack.get())
        back->onClick.AddListener([this] {
            SoundManager::Play("Button");
            EventDispatcherExtension::PostEvent(this, EventID::HideLanguage);
        });
    CreateLanguageObj();
}

void UIPopupLanguage::CreateLanguageObj() {
    const LanguageObj* tmpl = prefab.get();
    engine::GameObject* group = languageGroup.get();
    if (!tmpl || !group) {
        engine::Log::Error("[UIPopupLanguage] " + gameObject()->name() +
                           " needs an entry template and a group to build the list");
        return;
    }
    int count = kLanguageCount;
    if (tmpl->listLanguage.size() < static_cast<size_t>(kLanguageCount)) {
        count = static_cast<int>(tmpl->listLanguage.size());
        engine::Log::Warning("[UIPopupLanguage] the entry template offers " +
                             std::to_string(count) + " languages instead of " +
                             std::to_string(kLanguageCount));
    }
    for (int i = 0; i < count; ++i) {
        LanguageObj* entry = engine::Instantiate(tmpl, group->transform());
        entry->gameObject()->SetActive(true);
        entry->Init(i);
        languageObjs.emplace_back(entry);
    }
}
