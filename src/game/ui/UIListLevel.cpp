// The level grid.
#include "game/ui/UIListLevel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"

void UIListLevel::Fields(engine::FieldList<UIListLevel>& f) {
    f.Inherit<UICore>();
    f.Add("content", &UIListLevel::content)
        .Add("sr", &UIListLevel::sr)
        .Add("btnBack", &UIListLevel::btnBack)
        .Add("btnSetting", &UIListLevel::btnSetting)
        .Add("mLoopGridView", &UIListLevel::mLoopGridView);
}

PW_REGISTER_COMPONENT(UIListLevel);

void UIListLevel::Start() {
    if (engine::Button* back = btnBack.get())
        back->onClick.AddListener([] { LevelBus::Post(EventID::HideListLevel); });
    if (engine::Button* setting = btnSetting.get())
        setting->onClick.AddListener([] { LevelBus::Post(EventID::ShowSetting); });
}

void UIListLevel::Show(UIAction onDone) {
    if (!anim) {
        engine::Log::Error("[UIListLevel] " + gameObject()->name() + " has no UIAnimation to show");
        return;
    }
    anim->Show([this] { createButton(); }, std::move(onDone), true);
}

void UIListLevel::createButton() {
    engine::RecyclingGridView* grid = mLoopGridView.get();
    StagesAsset* stages = DataManager::stagesAsset();
    if (!grid || !stages) return;
    if (!loopgridInit) {
        grid->Init(static_cast<int>(stages->list.size()),
                   [this](engine::RecyclingGridView& g, int itemIndex, int row, int column) {
                       return OnGetItemByRowColumn(g, itemIndex, row, column);
                   });
        loopgridInit = true;
    }
    if (DataManager* dm = DataManager::Instance()) {
        for (std::int32_t index : dm->needUpdateLevel)
            grid->RefreshItem(index);
        dm->needUpdateLevel.clear();
    }
    if (const StageData* current = DataManager::CurrentStage()) grid->MoveToItem(current->index);
    // The items in view are drawn again: the stage that was current before and the new one
    // change look without being listed as won.
    grid->RefreshAll();
}

engine::GameObject* UIListLevel::OnGetItemByRowColumn(engine::RecyclingGridView& gridView,
                                                      int itemIndex, int, int) {
    engine::GameObject* item = gridView.CreateItem("UILevel");
    if (!item) return nullptr;
    UILevel* level = item->GetComponent<UILevel>();
    if (!level) {
        engine::Log::Error("[UIListLevel] the \"UILevel\" template has no UILevel component");
        return item;
    }
    level->initialized = true;
    level->FillData(itemIndex);
    if (std::find_if(uILevels.begin(), uILevels.end(), [level](const engine::Ref<UILevel>& r) {
            return r.get() == level;
        }) == uILevels.end())
        uILevels.emplace_back(level);
    return item;
}
