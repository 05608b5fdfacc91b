// One item of the level grid.
#include "game/ui/UILevel.h"

#include "game/data/DataManager.h"
#include "game/ui/LevelPick.h"

using levelpick::IsCurrent;
using levelpick::Stage;

void UILevel::Fields(engine::FieldList<UILevel>& f) {
    f.Add("img", &UILevel::img)
        .Add("text", &UILevel::text)
        .Add("smallText", &UILevel::smallText)
        .Add("unlock", &UILevel::unlock)
        .Add("iconLock", &UILevel::iconLock)
        .Add("selected", &UILevel::selected)
        .Add("btn", &UILevel::btn)
        .Add("current", &UILevel::current)
        .Add("done", &UILevel::done)
        .Add("sprLock", &UILevel::sprLock);
}

PW_REGISTER_COMPONENT(UILevel);
PW_SCENE_ACTION(UILevel, "GoToLevel", [](UILevel& l) { l.GoToLevel(); });

void UILevel::FillData(int _index) {
    StageData* stage = Stage(_index);
    if (!stage) return;
    index = _index;
    std::string number = std::to_string(stage->level);
    bool open = stage->isUnlocked;
    if (engine::GameObject* lock = iconLock.get()) lock->SetActive(!open);
    if (engine::Button* button = btn.get()) button->SetInteractable(open);
    if (engine::Text* t = text.get()) t->SetText(number);
    if (engine::Text* t = smallText.get()) t->SetText(open ? number : std::string());
    if (engine::GameObject* highlight = selected.get()) {
        StagesAsset* stages = DataManager::stagesAsset();
        const StageData* highest = stages ? stages->MaxStageUnlock() : nullptr;
        highlight->SetActive(open && highest && highest->index == stage->index);
    }
    // An open item shows the current stage apart from the ones already played.
    if (engine::UIImage* background = img.get())
        background->SetSprite(!open ? sprLock : IsCurrent(*stage) ? current : done);
}

void UILevel::GoToLevel() {
    levelpick::StartStage(index);
}
