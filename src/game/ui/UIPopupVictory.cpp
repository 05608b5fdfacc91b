// The victory popup.
#include "game/ui/UIPopupVictory.h"

#include "game/audio/SoundManager.h"
#include "game/audio/VibrateManager.h"
#include "game/data/DataManager.h"
#include "game/levelflow/EffectManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/AdReward.h"
#include "game/ui/LocalizationText.h"

void UIPopupVictory::Fields(engine::FieldList<UIPopupVictory>& f) {
    f.Inherit<UICore>();
    f.Add("btnNext", &UIPopupVictory::btnNext)
        .Add("btnAddBraindAds", &UIPopupVictory::btnAddBraindAds)
        .Add("txtVictory", &UIPopupVictory::txtVictory);
}

PW_REGISTER_COMPONENT(UIPopupVictory);

std::string UIPopupVictory::WinKey(int index) {
    StagesAsset* stages = DataManager::stagesAsset();
    const StageData* stage = stages ? stages->StageStatus(index) : nullptr;
    return "Win_" + (stage ? stage->name : std::string());
}

void UIPopupVictory::Awake() {
    UICore::Awake();
    // Subscribed on creation, so a language change right after the first showing counts.
    subscription_ = engine::Localization::Subscribe([this] { Refresh(); });
}

void UIPopupVictory::Start() {
    if (engine::Button* next = btnNext.get()) next->onClick.AddListener([this] { Next(); });
    if (engine::Button* ads = btnAddBraindAds.get())
        ads->onClick.AddListener([this] { HandleShowAdsAddBrainPoint(); });
}

void UIPopupVictory::OnDestroy() {
    subscription_.Reset();
}

void UIPopupVictory::Show(Level* level) {
    UICore::Show(nullptr);
    const int index = level ? level->index : -1;
    StagesAsset* stages = DataManager::stagesAsset();
    // The last stage has nothing after it: say so instead of replaying it.
    allDone_ =
        stages && !stages->list.empty() && index == static_cast<int>(stages->list.size()) - 1;
    stringLanguage = allDone_ ? std::string(kAllDoneKey) : WinKey(index);
    Refresh();
    LabelNextButton();
    VibrateManager::Haptic();
    EffectManager::SpawnEfxWin();
    SoundManager::PlayBattle("Clap");
    userData = DataManager::userData();
    if (engine::Button* ads = btnAddBraindAds.get()) ads->gameObject()->SetActive(false);
}

void UIPopupVictory::Hide() {
    UICore::Hide();
    SoundManager::StopBattle();
}

void UIPopupVictory::Next() {
    SoundManager::Play("Button");
    if (allDone_) {
        Hide();
        LevelBus::Post(EventID::ShowListLevel);
        return;
    }
    LevelBus::Post(EventID::InitLevel);
    Hide();
}

void UIPopupVictory::LabelNextButton() {
    engine::Button* next = btnNext.get();
    LocalizationText* label = next ? next->GetComponentInChildren<LocalizationText>(true) : nullptr;
    if (!label) return;
    if (nextLabelKey_.empty()) nextLabelKey_ = label->localizationID;
    label->localizationID = allDone_ ? std::string(kToLevelsKey) : nextLabelKey_;
    label->Refresh();
}

void UIPopupVictory::Refresh() {
    if (stringLanguage.empty()) return;
    if (engine::Text* text = txtVictory.get())
        text->SetText(engine::Localization::Translate(stringLanguage));
}

void UIPopupVictory::HandleShowAdsAddBrainPoint() {
    SoundManager::Play("Button");
    engine::Ref<UIPopupVictory> self(this);
    adreward::ShowRewardedOrInterstitial("add_brain_point", [self] {
        if (UIPopupVictory* popup = self.get()) popup->AddBrainPoint();
    });
}

void UIPopupVictory::AddBrainPoint() {
    if (!userData) userData = DataManager::userData();
    if (!userData) return;
    userData->SetBrainPoint(userData->brainPoint() + brainPointAds);
    if (DataManager* dm = DataManager::Instance()) dm->Save();
    LevelBus::Post(EventID::AddBrainPoint);
}
