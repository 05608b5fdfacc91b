// What the level grid and the level map share: finding a stage and starting a picked one.
#pragma once

#include "game/data/StagesAsset.h"

namespace levelpick {

// The catalogue's stage with this index, or null.
StageData* Stage(int index);
// Whether `stage` is the current stage.
bool IsCurrent(const StageData& stage);
// Makes the stage current, closes the level list and starts the level.
void StartStage(int index);

}  // namespace levelpick
