// The owner of the player's persistent state and the game's configuration assets: loads the
// save on its first frame, merges it into the stage catalogue, announces it, and saves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/serialize/Reflect.h"
#include "game/data/DailyRewardData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/Notification.h"
#include "game/data/StagesAsset.h"
#include "game/foundation/Singleton.h"

// Scene fields: "stagesAsset", "dailyRewardData" and "gameConfig" name JSON assets of the
// content folder (for example "data/Stages" for content/data/Stages.json). They are read in
// Awake into the catalogue, the reward table and the configuration; an asset that is missing
// or malformed is logged and leaves the construction defaults (an empty catalogue, an empty
// reward table, the GameConfig defaults). A catalogue that cannot be loaded (or lists no stage)
// turns saving off for the run: a save written then would drop every stage of the player's record.
class DataManager : public LazySingleton<DataManager> {
  public:
    // Name of the save file, without its extension.
    static constexpr const char* kSaveName = "GameData";

    // Raised once the save has been read (inside the data manager's first frame).
    static inline Notification<> OnDataLoaded;
    static inline double saveSecondsSpent_ = 0;
    // What Load calls between reading the save and OnDataLoaded: the analytics gateway installs
    // its start-up here (the data layer sits below the services), and again when a world is
    // torn down.
    static inline void (*startAnalytics)() = nullptr;

    // Catalogue indices of level-list cells to redraw: the win handling appends, the level
    // list redraws and clears.
    std::vector<std::int32_t> needUpdateLevel;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    // Reads the save, merges the saved stage progress, starts analytics, raises OnDataLoaded
    // and sets the frame rate. A missing or unreadable save gives a fresh player.
    void Load();
    // Copies the catalogue into the player data and writes the save file (nothing before Load).
    // Saved stages the catalogue does not list are written back as they were read; with a
    // catalogue that failed to load nothing is written.
    void Save();
    // Wall seconds all saves of this run took, so a frame that saves can be timed apart from
    // its save (the win-frame benchmark does).
    static double saveSecondsSpent() { return saveSecondsSpent_; }
    // False when the stage catalogue could not be loaded, so no save is written this run.
    bool savesEnabled() const { return !catalogueFailed_; }

    // Deletes the save file and every preference.
    static void Reset();
    // Resets the catalogue as shipped, then Reset().
    void ResetData();

    // Accessors acting on the live data manager; null (or false) when there is none.
    static GameData* gameData();
    static std::shared_ptr<UserData> userData();  // null before loading
    static GameConfig* gameConfig();
    static StagesAsset* stagesAsset();
    static DailyRewardData* dailyRewardData();
    static bool isSetupRemoteConfig();
    static void SetIsSetupRemoteConfig(bool value);

    // The catalogue's current stage; null without a data manager or with an empty catalogue.
    static StageData* CurrentStage();
    static void SetCurrentStage(StageData* stage);

    static void Fields(engine::FieldList<DataManager>& f) {
        f.Add("stagesAsset", &DataManager::stagesAssetId_)
            .Add("dailyRewardData", &DataManager::dailyRewardDataId_)
            .Add("gameConfig", &DataManager::gameConfigId_);
    }

  private:
    static DataManager* Live();

    engine::ContentId stagesAssetId_;
    engine::ContentId dailyRewardDataId_;
    engine::ContentId gameConfigId_;

    StagesAsset stagesAsset_;
    DailyRewardData dailyRewardData_;
    GameConfig gameConfig_;
    bool isSetupRemoteConfig_ = false;  // set by remote configuration; not saved
    bool catalogueFailed_ = false;
    // Stages of the loaded save whose level the catalogue does not have (a shorter or changed
    // catalogue): kept unchanged so the next save still carries them.
    std::vector<StageData> unknownStages_;
    std::unique_ptr<GameData> gameData_;
};
