// The stage catalogue's lookups, selection, merge of saved progress and reset.
#include "game/data/StagesAsset.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
void ResetChangedNotification() {
    BaseAsset<StageData>::OnChanged.Clear();
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetChangedNotification);
    return true;
}();
}  // namespace

StageData* StagesAsset::StageStatus(std::int32_t index) {
    for (StageData& s : list)
        if (s.index == index) return &s;
    return nullptr;
}

StageData* StagesAsset::StageSelect(std::int32_t index) {
    if (StageData* s = StageStatus(index)) SetCurrent(s);
    return Current();
}

StageData* StagesAsset::MaxStageUnlock() {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].isUnlocked) return &list[i];
    return Current();
}

void StagesAsset::LoadLevelFromData(const StageData& saved) {
    for (StageData& s : list) {
        if (s.level == saved.level) {
            Merge(s, saved);
            return;
        }
    }
}

void StagesAsset::LoadLevelsFromData(const std::vector<StageData>& saved) {
    std::unordered_map<std::int32_t, size_t> byLevel;  // level -> first list position
    byLevel.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        byLevel.try_emplace(list[i].level, i);
    for (const StageData& s : saved) {
        if (!s.isUnlocked) continue;
        auto it = byLevel.find(s.level);
        if (it != byLevel.end()) Merge(list[it->second], s);
    }
}

std::vector<StageData> StagesAsset::UnknownStages(const std::vector<StageData>& saved) const {
    std::unordered_set<std::int32_t> levels;
    levels.reserve(list.size());
    for (const StageData& s : list)
        levels.insert(s.level);
    std::vector<StageData> out;
    for (const StageData& s : saved)
        if (!levels.contains(s.level)) out.push_back(s);
    return out;
}

void StagesAsset::Merge(StageData& stage, const StageData& saved) {
    stage.isUnlocked = true;
    stage.isSelected = saved.isSelected;
    stage.failCount = saved.failCount;
    stage.winCount = saved.winCount;
    if (saved.isSelected) {
        engine::Log::Info("SELECTED ROW: " + std::to_string(saved.level));
        StageSelect(stage.index);
    }
}

StageData* StagesAsset::Next() {
    StageData* current = Current();
    if (!current) return nullptr;
    const std::int32_t from = current->index;
    for (StageData& s : list) {
        if (s.isUnlocked && s.index > from) {
            SetCurrent(&s);
            break;
        }
    }
    return Current();
}

void StagesAsset::ResetData() {
    BaseAsset<StageData>::ResetData();
    for (size_t i = 0; i < list.size(); ++i) {
        StageData& s = list[i];
        s.index = static_cast<std::int32_t>(i);
        s.level = static_cast<std::int32_t>(i) + 1;
        s.isUnlocked = i == 0;
        s.failCount = -1;
        s.winCount = 0;
    }
    engine::Log::Info("Reset Level ");
}

void StagesAsset::AddLevel(std::int32_t maxLevel) {
    for (auto n = static_cast<std::int32_t>(list.size()) + 1; n <= maxLevel; ++n) {
        StageData s;
        s.name = "Level_" + std::to_string(n);
        s.id = s.name;
        s.level = n;
        s.index = n - 1;
        list.push_back(std::move(s));
    }
}
