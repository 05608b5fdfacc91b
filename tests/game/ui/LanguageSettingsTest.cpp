// The language list, the settings panel and translated labels: the first start, choosing a
// language, the flag shown in the settings and the buttons' events.
#include <gtest/gtest.h>

#include "../../engine/storage/TempFolder.h"
#include "UiGameKit.h"
#include "engine/core/Application.h"
#include "engine/localization/Localization.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/LanguageObj.h"
#include "game/ui/LocalizationSetup.h"
#include "game/ui/LocalizationText.h"
#include "game/ui/UIPopupLanguage.h"
#include "game/ui/UISetting.h"

using engine::GameObject;
using engine::Localization;
using engine::Prefs;

namespace {

const char* kLanguages[] = {"English",    "Vietnamese", "Spanish", "French",  "German",
                            "Portuguese", "Italian",    "Russian", "Turkish", "Indonesian"};

class LanguageSettingsTest : public uitest::UiGameWorld {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(tmp.path());
        Prefs::ResetForTests();
        Localization::Reset();
        std::string header = "Key";
        for (const char* l : kLanguages)
            header += std::string(",") + l;
        Localization::LoadTableText(header +
                                        "\nTurkish,Turkish,,,,,,,,Türkçe,\n"
                                        "German,German,,,,Deutsch,,,,,\n"
                                        "French,Français,,,,,,,,,\n"
                                        "Title,Settings,,,,Einstellungen,,,,Ayarlar,\n",
                                    "test.csv");
        UiGameWorld::SetUp();
    }
    void TearDown() override {
        Localization::Reset();
        Prefs::ResetForTests();
        engine::DataFolder::Reset();
    }

    // A language entry template (inactive) offering the ten languages, flags "flags/<name>".
    LanguageObj* EntryTemplate() {
        GameObject* go = GameObject::Create("LanguageEntry", canvasObject->transform());
        uitest::AddRect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
        GameObject* button = GameObject::Create("Button", go->transform());
        uitest::AddRect(button, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        button->AddComponent<engine::UIImage>();
        GameObject* label = GameObject::Create("Label", go->transform());
        GameObject* flagObject = GameObject::Create("Flag", go->transform());
        auto* entry = go->AddComponent<LanguageObj>();
        entry->btn = button->AddComponent<engine::Button>();
        entry->txt = label->AddComponent<engine::Text>();
        entry->flag = flagObject->AddComponent<engine::UIImage>();
        entry->selected = {"ui/selected"};
        entry->notSelected = {"ui/not_selected"};
        for (const char* l : kLanguages)
            entry->listLanguage.push_back({l, {std::string("flags/") + l}});
        go->SetActive(false);
        return entry;
    }
    UIPopupLanguage* LanguageList(LanguageObj* tmpl) {
        GameObject* go = GameObject::Create("PopupLanguage", canvasObject->transform());
        go->AddComponent<UIAnimation>()->hideAtStart = false;  // as if the panel were shown
        auto* list = go->AddComponent<UIPopupLanguage>();
        list->prefab = tmpl;
        list->languageGroup = GameObject::Create("Group", go->transform());
        return list;
    }
    static std::string ButtonSprite(const LanguageObj& e) {
        return e.btn->gameObject()->GetComponent<engine::UIImage>()->sprite.id;
    }

    engine::testing::TempFolder tmp;
};

TEST_F(LanguageSettingsTest, FirstStartIsEnglishStoredAndALaterStartRestoresTheChoice) {
    GameObject::Create("Setup")->AddComponent<LocalizationSetup>();
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Prefs::GetString(LocalizationSetup::CurrentLanguage), "English");
    Prefs::SetString(LocalizationSetup::CurrentLanguage, "Turkish");
    GameObject::Create("Setup2")->AddComponent<LocalizationSetup>();
    EXPECT_EQ(Localization::CurrentLanguage(), "Turkish");
}

TEST_F(LanguageSettingsTest, UnknownStoredLanguageShowsEnglishAndKeepsTheStoredValue) {
    Prefs::SetString(LocalizationSetup::CurrentLanguage, "Klingon");
    GameObject::Create("Setup")->AddComponent<LocalizationSetup>();
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Prefs::GetString(LocalizationSetup::CurrentLanguage), "Klingon");
}

TEST_F(LanguageSettingsTest, ChoosingALanguageRetranslatesHighlightsStoresAndPosts) {
    GameObject* labelObject = GameObject::Create("Title", canvasObject->transform());
    auto* label = labelObject->AddComponent<engine::Text>();
    auto* text = labelObject->AddComponent<LocalizationText>();
    text->localizationID = "Title";
    text->isUpper = true;
    UIPopupLanguage* list = LanguageList(EntryTemplate());
    int posted = 0;
    LevelBus::On(EventID::ChangeLanguage,
                 EventHandler::Function(this, [&](const EventParam&) { ++posted; }));
    world.Step();
    EXPECT_EQ(label->text, "SETTINGS");
    ASSERT_EQ(list->languageObjs.size(), 10u);
    LanguageObj& turkish = *list->languageObjs[8];
    EXPECT_EQ(turkish.stringLanguage, "Turkish");
    EXPECT_EQ(turkish.flag->sprite.id, "flags/Turkish");
    EXPECT_EQ(turkish.txt->text, "TÜRKÇE");  // its own name, in any language
    turkish.btn->Press();
    EXPECT_EQ(Localization::CurrentLanguage(), "Turkish");
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(label->text, "AYARLAR");
    EXPECT_EQ(turkish.txt->text, "TÜRKÇE");
    // Each name keeps its own language's capitals, not Turkish ones (no dotted İ).
    EXPECT_EQ(list->languageObjs[0]->txt->text, "ENGLISH");
    EXPECT_EQ(list->languageObjs[3]->txt->text, "FRANÇAIS");
    Prefs::ResetForTests();  // a run killed before it quits: only what reached the file counts
    EXPECT_EQ(Prefs::GetString(LocalizationSetup::CurrentLanguage), "Turkish");
    for (size_t i = 0; i < list->languageObjs.size(); ++i)
        EXPECT_EQ(ButtonSprite(*list->languageObjs[i]), i == 8 ? "ui/selected" : "ui/not_selected")
            << kLanguages[i];
}

TEST_F(LanguageSettingsTest, ListWithFewerLanguagesBuildsWhatItHasAndWarns) {
    LanguageObj* tmpl = EntryTemplate();
    tmpl->listLanguage.resize(4);
    UIPopupLanguage* list = LanguageList(tmpl);
    engine::LogCapture log;
    world.Step();
    EXPECT_EQ(list->languageObjs.size(), 4u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "offers 4 languages"));
}

TEST_F(LanguageSettingsTest, SettingsShowVersionFlagAndPostTheirButtonsEvents) {
    engine::Application::SetVersion("1.2.10");
    GameObject* go = GameObject::Create("Setting", canvasObject->transform());
    go->AddComponent<UIAnimation>()->hideAtStart = false;  // as if the panel were shown
    auto* setting = go->AddComponent<UISetting>();
    auto button = [&](const char* name) {
        return GameObject::Create(name, go->transform())->AddComponent<engine::Button>();
    };
    setting->btnBack = button("Back");
    setting->btnLanguage = button("Language");
    setting->btnHome = button("Home");
    setting->txtAppVersion =
        GameObject::Create("Version", go->transform())->AddComponent<engine::Text>();
    setting->languageObj = EntryTemplate();
    setting->currentLanguageImg =
        GameObject::Create("Flag", go->transform())->AddComponent<engine::UIImage>();
    std::vector<EventID> posted;
    for (EventID id : {EventID::HideSetting, EventID::ShowLanguage, EventID::ShowListLevel})
        LevelBus::On(
            id, EventHandler::Function(reinterpret_cast<void*>(static_cast<intptr_t>(id)),
                                       [&posted, id](const EventParam&) { posted.push_back(id); }));
    world.Step();
    EXPECT_EQ(setting->txtAppVersion->text, "v1.2.10");
    EXPECT_FALSE(setting->btnHome->gameObject()->activeSelf());
    EXPECT_EQ(setting->currentLanguageImg->sprite.id, "flags/English");

    setting->btnBack->Press();
    setting->btnLanguage->Press();
    setting->btnHome->gameObject()->SetActive(true);
    setting->btnHome->Press();
    EXPECT_EQ(posted, (std::vector<EventID>{EventID::HideSetting, EventID::ShowLanguage,
                                            EventID::HideSetting, EventID::ShowListLevel}));

    LocalizationSetup::SetLocalization("German");
    LevelBus::Post(EventID::ChangeLanguage);
    EXPECT_EQ(setting->currentLanguageImg->sprite.id, "flags/German");
}

}  // namespace
