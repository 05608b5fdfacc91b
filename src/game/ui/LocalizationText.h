// Keeps a fixed label translated: its text is the translation of a key, re-read whenever the
// language changes.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Graphic.h"

class LocalizationText : public engine::Behaviour {
  public:
    std::string localizationID;
    bool isUpper = false;

    static void Fields(engine::FieldList<LocalizationText>& f);

    // First frame: finds the label, listens to language changes and sets the text.
    void Start() override;
    void OnDestroy() override;
    // Sets the label to the key's translation (upper-cased when isUpper).
    void Refresh();

  private:
    engine::Ref<engine::Text> label_;
    engine::LocalizationSubscription subscription_;
};
