// The hint popup.
#include "game/ui/UIPopupHint.h"

#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"

void UIPopupHint::Fields(engine::FieldList<UIPopupHint>& f) {
    f.Inherit<UICore>();
    f.Add("btnClose", &UIPopupHint::btnClose).Add("txtVictory", &UIPopupHint::txtVictory);
}

PW_REGISTER_COMPONENT(UIPopupHint);

std::string UIPopupHint::HintKey(const std::string& stageName, int index) {
    // The first hint has the plain key; the second ends in "_2", the third in "_3"...
    return index <= 0 ? "Hint_" + stageName : "Hint_" + stageName + "_" + std::to_string(index + 1);
}

void UIPopupHint::Awake() {
    UICore::Awake();
    // Subscribed on creation, so a language change right after the first showing counts.
    subscription_ = engine::Localization::Subscribe([this] { Refresh(); });
}

void UIPopupHint::Start() {
    if (engine::Button* close = btnClose.get())
        close->onClick.AddListener([this] {
            SoundManager::Play("Button");
            Hide();
        });
}

void UIPopupHint::OnDestroy() {
    subscription_.Reset();
}

void UIPopupHint::Show(int index) {
    UICore::Show(nullptr);
    const StageData* stage = DataManager::CurrentStage();
    // A level asked for more hints than it has texts shows its last one again.
    const std::string name = stage ? stage->name : std::string();
    while (index > 0 && !engine::Localization::HasKey(HintKey(name, index)))
        --index;
    stringLanguage = HintKey(name, index);
    Refresh();
}

void UIPopupHint::Refresh() {
    if (stringLanguage.empty()) return;
    if (engine::Text* text = txtVictory.get())
        text->SetText(engine::Localization::Translate(stringLanguage));
}
