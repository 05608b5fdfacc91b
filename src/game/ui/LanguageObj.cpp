// One entry of the language list.
#include "game/ui/LanguageObj.h"

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/EventDispatcher.h"
#include "game/ui/LocalizationSetup.h"

using engine::Localization;

void LanguageData::Fields(engine::FieldList<LanguageData>& f) {
    f.Add("language", &LanguageData::language).Add("spr", &LanguageData::spr);
}

void LanguageObj::Fields(engine::FieldList<LanguageObj>& f) {
    f.Add("listLanguage", &LanguageObj::listLanguage)
        .Add("notSelected", &LanguageObj::notSelected)
        .Add("selected", &LanguageObj::selected)
        .Add("btn", &LanguageObj::btn)
        .Add("txt", &LanguageObj::txt)
        .Add("flag", &LanguageObj::flag);
}

PW_REGISTER_COMPONENT(LanguageObj);

void LanguageObj::Init(int i) {
    if (i < 0 || static_cast<size_t>(i) >= listLanguage.size()) {
        engine::Log::Warning("[LanguageObj] no language " + std::to_string(i) + " in the list of " +
                             std::to_string(listLanguage.size()));
        return;
    }
    index = i;
    const LanguageData& data = listLanguage[static_cast<size_t>(i)];
    if (engine::UIImage* image = flag.get()) image->SetSprite(data.spr);
    stringLanguage = data.language;
    if (engine::Text* label = txt.get())
        label->SetText(Localization::ToUpper(stringLanguage, stringLanguage));
}

void LanguageObj::Start() {
    if (engine::Button* button = btn.get()) button->onClick.AddListener([this] { Choose(); });
    subscription_ = Localization::Subscribe([this] { UpdateStatus(); });
    UpdateStatus();
}

void LanguageObj::OnDestroy() {
    subscription_.Reset();
}

void LanguageObj::UpdateStatus() {
    if (engine::Button* button = btn.get()) {
        engine::UIImage* image = button->gameObject()->GetComponent<engine::UIImage>();
        if (image)
            image->SetSprite(stringLanguage == Localization::CurrentLanguage() ? selected
                                                                               : notSelected);
    }
    // Each language is offered under its own name, upper-cased with its own rules, whatever
    // language is on screen (a Turkish screen must not turn "English" into "ENGLİSH").
    if (!stringLanguage.empty())
        if (engine::Text* label = txt.get())
            label->SetText(Localization::ToUpper(
                Localization::Translate(stringLanguage, stringLanguage), stringLanguage));
}

engine::ContentId LanguageObj::getImgByLanguage() const {
    for (const LanguageData& data : listLanguage)
        if (data.language == Localization::CurrentLanguage()) return data.spr;
    return {};
}

void LanguageObj::Choose() {
    SoundManager::Play("Button");
    LocalizationSetup::SetLocalization(stringLanguage);
    EventDispatcherExtension::PostEvent(this, EventID::ChangeLanguage);
}
