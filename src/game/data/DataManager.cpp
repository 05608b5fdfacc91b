// The data manager: asset loading, save load and merge, save, resets and accessors.
#include "game/data/DataManager.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/data/FileExtend.h"
#include "game/data/JsonAsset.h"

PW_REGISTER_COMPONENT(DataManager);

namespace {
void ResetStatics() {
    DataManager::OnDataLoaded.Clear();
}
[[maybe_unused]] const bool kResetRegistered = [] {
    engine::RegisterStaticReset(&ResetStatics);
    return true;
}();

using Clock = std::chrono::steady_clock;
std::string ElapsedMs(Clock::time_point since) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    return std::to_string(ms.count()) + "ms";
}
}  // namespace

void DataManager::Awake() {
    LazySingleton<DataManager>::Awake();
    if (destroying()) return;  // a second data manager gives way to the first
    if (!stagesAssetId_.empty()) {
        const bool loaded = LoadJsonAsset(stagesAssetId_, stagesAsset_);
        if (!loaded || stagesAsset_.list.empty()) {
            catalogueFailed_ = true;
            engine::Log::Error("[DataManager] the stage catalogue '" + stagesAssetId_.id + "' " +
                               (loaded ? "lists no stage" : "could not be loaded") +
                               "; progress is not saved in this run, so the save file keeps the "
                               "player's record as it is");
        }
    }
    LoadJsonAsset(dailyRewardDataId_, dailyRewardData_);
    LoadJsonAsset(gameConfigId_, gameConfig_);
}

void DataManager::Start() {
    Load();
}

void DataManager::OnApplicationQuit() {
    Save();
}

void DataManager::Load() {
    const Clock::time_point start = Clock::now();
    auto fresh = std::make_unique<GameData>();
    if (std::unique_ptr<GameData> loaded = FileExtend::LoadData(kSaveName)) {
        // Only unlocked stages carry progress; they are matched by level number.
        stagesAsset_.LoadLevelsFromData(loaded->stages);
        unknownStages_ = stagesAsset_.UnknownStages(loaded->stages);
        if (loaded->user) fresh->user = loaded->user;
        engine::Log::Info("LoadData in " + ElapsedMs(start));
    }
    gameData_ = std::move(fresh);
    if (startAnalytics) startAnalytics();
    OnDataLoaded.Invoke();
    engine::Application::SetTargetFrameRate(60);
}

void DataManager::Save() {
    if (!gameData_) return;
    if (catalogueFailed_) {
        engine::Log::Error("[SaveData] not saved: the stage catalogue '" + stagesAssetId_.id +
                           "' could not be loaded, and a save without it would lose the "
                           "player's stages; the save file is left as it is");
        return;
    }
    const Clock::time_point start = Clock::now();
    gameData_->stages = stagesAsset_.stageSaveList();
    gameData_->stages.insert(gameData_->stages.end(), unknownStages_.begin(), unknownStages_.end());
    engine::Log::Info("ConvertData in " + ElapsedMs(start));
    FileExtend::SaveData(kSaveName, *gameData_);
    engine::Log::Info("SaveData in " + ElapsedMs(start));
    saveSecondsSpent_ += std::chrono::duration<double>(Clock::now() - start).count();
}

void DataManager::Reset() {
    FileExtend::Delete(FileExtend::FileNameToPath(std::string(kSaveName) +
                                                  std::string(FileExtend::kSaveExtension)));
    engine::Prefs::DeleteAll();
    engine::Log::Info("Reset game data");
}

void DataManager::ResetData() {
    try {
        stagesAsset_.ResetData();
        Reset();
        engine::Log::Info("Reset and Update data to BUILD!!!");
    } catch (const std::exception& e) {
        engine::Log::Error("Please update and save DATA before build!!!");
        engine::Log::Error(e.what());
    }
}

DataManager* DataManager::Live() {
    DataManager* dm = instance.get();
    return dm && !dm->destroying() ? dm : nullptr;
}

GameData* DataManager::gameData() {
    DataManager* dm = Live();
    return dm ? dm->gameData_.get() : nullptr;
}

std::shared_ptr<UserData> DataManager::userData() {
    GameData* data = gameData();
    return data ? data->user : nullptr;
}

GameConfig* DataManager::gameConfig() {
    DataManager* dm = Live();
    return dm ? &dm->gameConfig_ : nullptr;
}

StagesAsset* DataManager::stagesAsset() {
    DataManager* dm = Live();
    return dm ? &dm->stagesAsset_ : nullptr;
}

DailyRewardData* DataManager::dailyRewardData() {
    DataManager* dm = Live();
    return dm ? &dm->dailyRewardData_ : nullptr;
}

bool DataManager::isSetupRemoteConfig() {
    DataManager* dm = Live();
    return dm && dm->isSetupRemoteConfig_;
}

void DataManager::SetIsSetupRemoteConfig(bool value) {
    if (DataManager* dm = Live()) dm->isSetupRemoteConfig_ = value;
}

StageData* DataManager::CurrentStage() {
    DataManager* dm = Live();
    return dm ? dm->stagesAsset_.Current() : nullptr;
}

void DataManager::SetCurrentStage(StageData* stage) {
    if (DataManager* dm = Live()) dm->stagesAsset_.SetCurrent(stage);
}
