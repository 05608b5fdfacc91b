// The stage catalogue: one StageData per level in play order, the current stage and the merge
// of saved progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/BaseAsset.h"

// One level of the catalogue. Its own members come before the SaveData ones in the save file.
struct StageData : SaveData {
    std::int32_t level = 0;      // level number shown to the player, from 1
    float percentPass = 0;       // 0 to 1; stored, not read
    std::int32_t failCount = 0;  // -1 after a reset; reported with analytics
    std::int32_t winCount = 0;

    StageData() = default;

    static void Fields(engine::FieldList<StageData>& f) {
        f.Add("level", &StageData::level)
            .Add("percentPass", &StageData::percentPass)
            .Add("failCount", &StageData::failCount)
            .Add("winCount", &StageData::winCount)
            .Inherit<SaveData>();
    }
};

class StagesAsset : public BaseAsset<StageData> {
  public:
    // The spreadsheet the content tools fill the list from; the game does not read them.
    std::string associatedSheetId;
    std::string associatedWorksheet;

    // The first stage whose index equals `index`; null when none does.
    StageData* StageStatus(std::int32_t index);
    // Makes the stage with `index` current when there is one; returns the current stage.
    StageData* StageSelect(std::int32_t index);
    // The last unlocked stage in list order; the current stage when none is unlocked.
    StageData* MaxStageUnlock();
    // A copy of every stage in catalogue order (what the save writes).
    std::vector<StageData> stageSaveList() const { return list; }
    // Merges one saved stage into the stage with the same level number: it becomes unlocked,
    // takes the saved selection and counters, and becomes current when it was selected.
    void LoadLevelFromData(const StageData& saved);
    // LoadLevelFromData for every unlocked stage of `saved`, in order; locked ones are skipped.
    // One level look-up table serves the whole list, so a long save merges in linear time.
    void LoadLevelsFromData(const std::vector<StageData>& saved);
    // The stages of `saved` whose level number no stage of the catalogue has, in saved order.
    std::vector<StageData> UnknownStages(const std::vector<StageData>& saved) const;
    // Makes the first unlocked stage after the current one current; returns the current stage.
    StageData* Next();
    // Renumbers the list (index i, level i + 1), locks all but the first, clears the counters.
    void ResetData() override;
    // Appends stages "Level_<n>" for level numbers from the current count + 1 to `maxLevel`.
    void AddLevel(std::int32_t maxLevel);

    static void Fields(engine::FieldList<StagesAsset>& f) {
        f.Add("list", &StagesAsset::list)
            .Add("unlockStarBase", &StagesAsset::unlockStarBase)
            .Add("unlockStarScale", &StagesAsset::unlockStarScale)
            .Add("associatedSheetId", &StagesAsset::associatedSheetId)
            .Add("associatedWorksheet", &StagesAsset::associatedWorksheet);
    }

  private:
    void Merge(StageData& stage, const StageData& saved);
};
