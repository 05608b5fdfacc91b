// What the level grid and the level map share.
#include "game/ui/LevelPick.h"

#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"

namespace levelpick {

StageData* Stage(int index) {
    StagesAsset* stages = DataManager::stagesAsset();
    return stages ? stages->StageStatus(index) : nullptr;
}

bool IsCurrent(const StageData& stage) {
    const StageData* current = DataManager::CurrentStage();
    return current && current->index == stage.index;
}

void StartStage(int index) {
    if (StagesAsset* stages = DataManager::stagesAsset()) stages->StageSelect(index);
    LevelBus::Post(EventID::HideListLevel);
    LevelBus::Post(EventID::InitLevel);
}

}  // namespace levelpick
