// The game state around the level: the win flag, the count of open popups (and so whether the
// level takes input), and the win handling that unlocks the next stage and saves.
#pragma once

#include <cstdint>

#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/Level.h"
#include "engine/core/Object.h"
#include "engine/serialize/Reflect.h"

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
    void HandleCanPlay();
    // Redraw list, first-pass analytics, win count, level 15 events, next stage, save.
    void WinHandle();

  private:
    template <class F>
    void ForEachRegistration(F&& f);
};
