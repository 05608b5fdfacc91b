// One button of the level map.
#include "game/ui/UILevelMap.h"

#include "game/audio/SoundManager.h"
#include "game/ui/LevelPick.h"
#include "game/ui/UIListLevelMap.h"

using levelpick::IsCurrent;
using levelpick::Stage;

void UILevelMap::Fields(engine::FieldList<UILevelMap>& f) {
    f.Add("img", &UILevelMap::img)
        .Add("text", &UILevelMap::text)
        .Add("btn", &UILevelMap::btn)
        .Add("current", &UILevelMap::current)
        .Add("done", &UILevelMap::done)
        .Add("sprLock", &UILevelMap::sprLock);
}

PW_REGISTER_COMPONENT(UILevelMap);
PW_SCENE_ACTION(UILevelMap, "GoToLevel", [](UILevelMap& l) { l.GoToLevel(); });

void UILevelMap::FillData(int _index) {
    index = _index;
    UpdateStatus();
}

void UILevelMap::UpdateStatus() {
    StageData* stage = Stage(index);
    if (!stage) return;
    if (engine::Text* t = text.get()) t->SetText(std::to_string(stage->level));
    if (engine::Button* button = btn.get()) button->SetInteractable(stage->isUnlocked);
    if (engine::UIImage* background = img.get())
        background->SetSprite(!stage->isUnlocked ? sprLock : IsCurrent(*stage) ? current : done);
}

void UILevelMap::GoToLevel() {
    SoundManager::Play("Button");
    // The map is opened over the level list: a pick closes both, so the level is in view.
    engine::Ref<UIListLevelMap> map(GetComponentInParent<UIListLevelMap>());
    levelpick::StartStage(index);
    if (UIListLevelMap* m = map.get()) m->Hide();
}
