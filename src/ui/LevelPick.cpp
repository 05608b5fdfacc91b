// What the level grid and the level map share.
#include "ui/LevelPick.h"

#include "data/DataManager.h"
#include "levelflow/LevelBus.h"

namespace levelpick {

// Looks stages up in DataManager's catalogue, giving null when there is none, and starts a picked
// one.
StageData* Stage(int index) {
    StagesAsset* stages = DataManager::stagesAsset();
    return stages ? stages->StageStatus(index) : nullptr;
}

bool IsCurrent(const StageData& stage) {
    const StageData* current = DataManager::CurrentStage();
    return current && current->index == stage.index;
}

void StartStage(int index) {
    // Selected before the events go out, so that InitLevel's handlers find the choice already
    // made.
    if (StagesAsset* stages = DataManager::stagesAsset()) stages->StageSelect(index);
    LevelBus::Post(EventID::HideListLevel);
    LevelBus::Post(EventID::InitLevel);
}

}  // namespace levelpick
