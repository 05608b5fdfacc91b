// Loads the translation tables when the scene starts and restores the player's language.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

class LocalizationSetup : public engine::Behaviour {
  public:
    // The preferences key holding the chosen language's name.
    static constexpr const char* CurrentLanguage = "CurrentLanguage";

    static void Fields(engine::FieldList<LocalizationSetup>&) {}

    // Creation: reads the tables from "Localization", then makes the stored language current
    // ("English", stored, on the very first start).
    void Awake() override;

    // Makes `localization` the current language and stores it as the player's choice.
    static void SetLocalization(const std::string& localization);

    // A language the next set-up starts in and stores as the player's choice (the command
    // line's --lang): a name as the tables spell it or its two-letter code. Empty: none.
    static void SetStartupLanguage(std::string nameOrCode);
};
