// The game core: win flag, popup count and pause, win handling.
#include "game/levelflow/GameCoreManager.h"

#include <string>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/levelflow/CheckData.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelRules.h"
#include "game/services/AppsflyerHelper.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(GameCoreManager);

void GameCoreManager::Fields(engine::FieldList<GameCoreManager>& f) {
    f.Add("maskCollider", &GameCoreManager::maskCollider);
}

template <class F>
void GameCoreManager::ForEachRegistration(F&& f) {
    using Self = GameCoreManager;
    f(EventID::InitLevel, EventHandler::Bind(this, &Self::InitLevelHandler));
    f(EventID::InitLevelInfo, EventHandler::Bind(this, &Self::InitLevelInfoHandler));
    f(EventID::OnCheckLevelPass, EventHandler::Bind(this, &Self::OnCheckLevelPassHandler));
    f(EventID::ShowHint, EventHandler::Bind(this, &Self::ShowHintHandler));
    f(EventID::ShowListLevel, EventHandler::Bind(this, &Self::PopupShow));
    f(EventID::ShowSetting, EventHandler::Bind(this, &Self::PopupShow));
    f(EventID::ShowDailyReward, EventHandler::Bind(this, &Self::PopupShow));
    f(EventID::HideListLevel, EventHandler::Bind(this, &Self::PopupHide));
    f(EventID::HideSetting, EventHandler::Bind(this, &Self::PopupHide));
    f(EventID::HideDailyReward, EventHandler::Bind(this, &Self::PopupHide));
    f(EventID::SplashHide, EventHandler::Bind(this, &Self::PopupHide));
}

void GameCoreManager::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void GameCoreManager::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void GameCoreManager::OnApplicationFocus(bool focused) {
    FirebaseManager* analytics = FirebaseManager::Instance();
    const StageData* stage = DataManager::CurrentStage();
    if (!analytics || !stage) return;
    const std::string level = std::to_string(stage->level);
    const std::string failCount = std::to_string(stage->failCount);
    if (focused) {
        Feature_SESSION_START e;
        e.Level = level;
        e.FailCount = failCount;
        analytics->LogEvent(e);
    } else {
        Feature_SESSION_END e;
        e.Level = level;
        e.FailCount = failCount;
        analytics->LogEvent(e);
    }
}

void GameCoreManager::InitLevelHandler(const EventParam& /*payload*/) {
    isWin = false;
    HandleCanPlay();
}

void GameCoreManager::InitLevelInfoHandler(const EventParam& payload) {
    currentLevel = payload.As<Level>();
    useHint = false;
}

void GameCoreManager::OnCheckLevelPassHandler(const EventParam& payload) {
    if (isWin || popupShow != 0) return;
    // A drawn stroke is an answer of a drawing level: right only when it reaches the goal
    // (tagged "Hint") without crossing a "Wall"; taken as it is, any scribble or tap on the
    // picture would win. The level answers it as a tap level answers a tap, so a right stroke
    // plays the result animations and the win sequence, whose own report (with no stroke)
    // ends up back here as the pass; a wrong one gets the wrong-answer effect.
    if (const CheckData* stroke = payload.As<CheckData>()) {
        if (!currentLevel) {
            engine::Log::Warning(
                "[GameCoreManager] A stroke was drawn with no current level; "
                "it answers nothing");
            return;
        }
        if (level_rules::StrokeIsRight(stroke->touchHint, stroke->touchWall))
            currentLevel->RightOption();
        else
            currentLevel->WrongOption();
        return;
    }
    WinHandle();
    LevelBus::Post(EventID::FinishLevel, currentLevel.get());
    isWin = true;
    HandleCanPlay();
}

void GameCoreManager::ShowHintHandler(const EventParam& /*payload*/) {
    useHint = true;
}

void GameCoreManager::PopupShow(const EventParam& /*payload*/) {
    ++popupShow;
    HandleCanPlay();
    engine::Log::Info("popupShow+: " + std::to_string(popupShow));
}

void GameCoreManager::PopupHide(const EventParam& /*payload*/) {
    if (popupShow > 0) --popupShow;
    HandleCanPlay();
    engine::Log::Info("popupShow-: " + std::to_string(popupShow));
}

void GameCoreManager::HandleCanPlay() {
    if (maskCollider) maskCollider->SetActive(popupShow != 0 || isWin);
    if (currentLevel) currentLevel->SetPopup(popupShow != 0);
}

void GameCoreManager::WinHandle() {
    StagesAsset* stages = DataManager::stagesAsset();
    StageData* current = DataManager::CurrentStage();
    if (!stages || !current) {
        engine::Log::Error("[GameCoreManager] A level was won with no current stage");
        return;
    }
    if (DataManager* dm = DataManager::Instance()) dm->needUpdateLevel.push_back(current->index);
    StageData* next = stages->GetNext(current->index);

    FirebaseManager* analytics = FirebaseManager::Instance();
    if (next && !next->isUnlocked && analytics) {
        Feature_LEVEL_STATUS e;
        e.Level = std::to_string(current->level);
        e.FailCount = std::to_string(current->failCount);
        e.UseHint =
            useHint ? Feature_LEVEL_STATUS::USE_HINT::_yes : Feature_LEVEL_STATUS::USE_HINT::_no;
        analytics->LogEvent(e);
    }
    ++current->winCount;
    if (current->level == 15 && current->winCount == 1) {
        if (analytics) analytics->LogEvent("pass_level_15");
        AppsflyerHelper::Log(AppsflyerHelper::eventId::pass_level_15);
    }
    if (next) {
        next->isUnlocked = true;
        DataManager::SetCurrentStage(next);
    }
    if (DataManager* dm = DataManager::Instance()) dm->Save();
}
