// Loads the translation tables when the scene starts and restores the player's language.
#include "game/ui/LocalizationSetup.h"

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/storage/Prefs.h"

using engine::Localization;
using engine::Prefs;

PW_REGISTER_COMPONENT(LocalizationSetup);

namespace {
std::string& StartupLanguage() {
    static std::string language;
    return language;
}
}  // namespace

void LocalizationSetup::SetStartupLanguage(std::string nameOrCode) {
    StartupLanguage() = std::move(nameOrCode);
}

void LocalizationSetup::Awake() {
    if (Localization::Languages().empty()) Localization::LoadTables("Localization");
    if (!StartupLanguage().empty()) {
        std::string name = Localization::FindLanguage(StartupLanguage());
        if (!name.empty()) {
            SetLocalization(name);
            return;
        }
        engine::Log::Warning("[Localization] --lang " + StartupLanguage() +
                             " is not one of the game's languages; keeping the stored choice");
    }
    if (Prefs::HasKey(CurrentLanguage)) {
        std::string stored = Prefs::GetString(CurrentLanguage);
        // A stored name the tables do not know (a damaged preference, a dropped language)
        // leaves English on screen but keeps the stored choice untouched.
        if (!Localization::SetCurrentLanguage(stored)) Localization::SetCurrentLanguage("English");
        engine::Log::Info("[Localization] language: " + Localization::CurrentLanguage() +
                          " (the stored choice)");
        return;
    }
    Localization::SetCurrentLanguage("English");
    Prefs::SetString(CurrentLanguage, "English");
}

void LocalizationSetup::SetLocalization(const std::string& localization) {
    if (!Localization::SetCurrentLanguage(localization)) return;
    // Written at once: the player's choice must not wait for a quit that may never come.
    Prefs::SetString(CurrentLanguage, localization);
    Prefs::Save();
    engine::Log::Info("[Localization] language: " + localization + " (chosen)");
}
