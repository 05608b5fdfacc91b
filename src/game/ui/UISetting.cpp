// The settings panel.
#include "game/ui/UISetting.h"

#include "engine/core/Application.h"
#include "game/audio/SoundManager.h"
#include "game/levelflow/LevelBus.h"

void UISetting::Fields(engine::FieldList<UISetting>& f) {
    f.Inherit<UICore>();
    f.Add("btnBack", &UISetting::btnBack)
        .Add("btnLanguage", &UISetting::btnLanguage)
        .Add("btnHome", &UISetting::btnHome)
        .Add("txtAppVersion", &UISetting::txtAppVersion)
        .Add("languageObj", &UISetting::languageObj)
        .Add("currentLanguageImg", &UISetting::currentLanguageImg)
        .Add("btnDebug", &UISetting::btnDebug);
}

PW_REGISTER_COMPONENT(UISetting);

void UISetting::Start() {
    // The version as players and support quote it ("v1.2.10"); without its dots it would read
    // as a different number.
    if (engine::Text* version = txtAppVersion.get())
        version->SetText("v" + engine::Application::version());
    auto wire = [this](const engine::Ref<engine::Button>& button, auto action) {
        if (engine::Button* b = button.get())
            b->onClick.AddListener([this, action] {
                SoundManager::Play("Button");
                action(this);
            });
    };
    wire(btnBack,
         [](UISetting* s) { EventDispatcherExtension::PostEvent(s, EventID::HideSetting); });
    wire(btnLanguage,
         [](UISetting* s) { EventDispatcherExtension::PostEvent(s, EventID::ShowLanguage); });
    wire(btnHome, [](UISetting* s) {
        EventDispatcherExtension::PostEvent(s, EventID::HideSetting);
        EventDispatcherExtension::PostEvent(s, EventID::ShowListLevel);
    });
    if (engine::Button* home = btnHome.get()) home->gameObject()->SetActive(false);
    if (engine::Button* debug = btnDebug.get())
        debug->gameObject()->SetActive(engine::Application::isDebugBuild());
    ChangeLanguageHandler({});
}

void UISetting::OnEnable() {
    LevelBus::On(EventID::ChangeLanguage,
                 EventHandler::Bind(this, &UISetting::ChangeLanguageHandler));
}

void UISetting::OnDisable() {
    LevelBus::Off(EventID::ChangeLanguage,
                  EventHandler::Bind(this, &UISetting::ChangeLanguageHandler));
}

void UISetting::ChangeLanguageHandler(const EventParam&) {
    const LanguageObj* languages = languageObj.get();
    engine::UIImage* image = currentLanguageImg.get();
    if (!languages || !image) return;
    engine::ContentId flag = languages->getImgByLanguage();
    if (!flag.empty()) image->SetSprite(flag);
}
