// Keeps a fixed label translated.
#include "game/ui/LocalizationText.h"

#include "engine/core/Log.h"

using engine::Localization;

void LocalizationText::Fields(engine::FieldList<LocalizationText>& f) {
    f.Add("localizationID", &LocalizationText::localizationID)
        .Add("isUpper", &LocalizationText::isUpper);
}

PW_REGISTER_COMPONENT(LocalizationText);

void LocalizationText::Start() {
    label_ = gameObject()->GetComponent<engine::Text>();
    if (!label_) {
        engine::Log::Warning("[LocalizationText] " + gameObject()->name() +
                             " has no text label to translate");
        return;
    }
    subscription_ = Localization::Subscribe([this] { Refresh(); });
    Refresh();
}

void LocalizationText::OnDestroy() {
    subscription_.Reset();
}

void LocalizationText::Refresh() {
    engine::Text* label = label_.get();
    if (!label) return;
    std::string text = Localization::Translate(localizationID);
    label->SetText(isUpper ? Localization::ToUpper(text) : text);
}
