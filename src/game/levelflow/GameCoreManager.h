// The game state around the level: the win flag, the count of open popups (and so whether the
// level takes input), and the win handling that unlocks the next stage and saves.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"
#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/Level.h"

class GameCoreManager : public engine::Behaviour {
  public:
    // Input-blocking object over the level: active while a popup is open or the level is won.
    engine::Ref<engine::GameObject> maskCollider;

    engine::Ref<Level> currentLevel;  // the level instance announced by InitLevelInfo
    bool useHint = false;             // a hint was shown in the current level
    bool isWin = false;               // the current level has been won
    std::int32_t popupShow = 0;       // popups open over the level, never negative

    static void Fields(engine::FieldList<GameCoreManager>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

    void InitLevelHandler(const EventParam& payload);
    void InitLevelInfoHandler(const EventParam& payload);
    void OnCheckLevelPassHandler(const EventParam& payload);
    void ShowHintHandler(const EventParam& payload);
    void PopupShow(const EventParam& payload);
    void PopupHide(const EventParam& payload);
    // The same, for a panel of one kind: a panel already counted as open is not counted again
    // when it is asked to show once more (the level grid opened from the settings while it
    // stands under them), so its one hide frees the level.
    void ListLevelShow(const EventParam& payload) { PanelShow(Panel::ListLevel, payload); }
    void SettingShow(const EventParam& payload) { PanelShow(Panel::Setting, payload); }
    void DailyRewardShow(const EventParam& payload) { PanelShow(Panel::DailyReward, payload); }
    void ListLevelHide(const EventParam& payload) { PanelHide(Panel::ListLevel, payload); }
    void SettingHide(const EventParam& payload) { PanelHide(Panel::Setting, payload); }
    void DailyRewardHide(const EventParam& payload) { PanelHide(Panel::DailyReward, payload); }
    void HandleCanPlay();
    // Redraw list, first-pass analytics, win count, level 15 events, next stage, save.
    void WinHandle();

  private:
    enum class Panel { ListLevel, Setting, DailyReward, Count };
    void PanelShow(Panel panel, const EventParam& payload);
    void PanelHide(Panel panel, const EventParam& payload);
    template <class F>
    void ForEachRegistration(F&& f);
    bool counted_[static_cast<int>(Panel::Count)] = {};
};
