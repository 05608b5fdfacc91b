// The player's persistent records: GameData (root of the save file) and UserData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/StagesAsset.h"

// The player record. Each stored member has an accessor without the underscore.
class UserData {
  public:
    bool isRemovedAds() const { return _isRemovedAds; }
    // Stores a changed value and asks the ads facade to recompute the banner area; setting the
    // value already stored does nothing.
    void SetIsRemovedAds(bool value);

    std::int32_t brainPoint() const { return _brainPoint; }
    void SetBrainPoint(std::int32_t value) { _brainPoint = value; }
    // Day slot (0-based) of the daily-reward cycle on offer; -1 before the first day.
    std::int32_t currentIndexReward() const { return _currentIndexReward; }
    void SetCurrentIndexReward(std::int32_t value) { _currentIndexReward = value; }
    // "MM/dd/yyyy" of the last claimed daily reward.
    const std::string& dayReceiveDailyReward() const { return _dayReceiveDailyReward; }
    void SetDayReceiveDailyReward(std::string value) { _dayReceiveDailyReward = std::move(value); }
    // "MM/dd/yyyy" of the last time the daily-reward panel opened by itself.
    const std::string& dayOpenApp() const { return _dayOpenApp; }
    void SetDayOpenApp(std::string value) { _dayOpenApp = std::move(value); }
    bool isReceivedDailyReward() const { return _isReceivedDailyReward; }
    void SetIsReceivedDailyReward(bool value) { _isReceivedDailyReward = value; }
    bool isLockCheckIndex() const { return _isLockCheckIndex; }
    void SetIsLockCheckIndex(bool value) { _isLockCheckIndex = value; }

    // What a changed removed-ads flag calls: the ads facade installs its banner recompute here
    // at start-up and again when a world is torn down, so tests can watch it.
    static void (*bannerAreaUpdate)();

  private:
    // The save codec restores the stored members as they are, without side effects.
    friend class GameDataCodec;

    bool _isRemovedAds = false;
    std::int32_t _brainPoint = 0;
    std::int32_t _currentIndexReward = -1;
    std::string _dayReceiveDailyReward;
    std::string _dayOpenApp;
    bool _isReceivedDailyReward = false;
    bool _isLockCheckIndex = false;
};

// Root of the save file.
struct GameData {
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    // Every stage of the catalogue, copied in at save time; empty otherwise.
    std::vector<StageData> stages;
    std::int32_t typeMap = -1;         // carried in the file, not read
    bool isSetupRemoteConfig = false;  // carried in the file, not read
};
