// The level manager: level switch, template loading and preloading, the wrong-answer effect.
#include "game/levelflow/LevelManager.h"

#include <memory>
#include <string>
#include <typeinfo>

#include "game/audio/MusicManager.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/services/FirebaseManager.h"

PW_REGISTER_COMPONENT(LevelManager);

namespace {
constexpr float kPreloadDelaySeconds = 1.0f;  // real time after a level is placed
constexpr float kWrongEffectSeconds = 2.0f;   // real time the wrong-answer effect stays
constexpr float kMusicFadeInSeconds = 0.5f;
}  // namespace

void LevelManager::Fields(engine::FieldList<LevelManager>& f) {
    f.Add("levelTransform", &LevelManager::levelTransform)
        .Add("mask", &LevelManager::mask)
        .Add("WrongEffect", &LevelManager::WrongEffect)
        .Add("listMaskSpr", &LevelManager::listMaskSpr);
}

void LevelManager::Awake() {
    DataManager::OnDataLoaded.Add(this, [this] { DataManager_OnLoaded(); });
}

void LevelManager::Start() {
    engine::Templates::SetExceptionHandler(&LevelManager::CustomExceptionHandler);
}

void LevelManager::OnEnable() {
    LevelBus::On(EventID::InitLevel, EventHandler::Bind(this, &LevelManager::InitLevelHandler));
    LevelBus::On(EventID::IngameWarning,
                 EventHandler::Bind(this, &LevelManager::IngameWarningHandler));
}

void LevelManager::OnDisable() {
    LevelBus::Off(EventID::InitLevel, EventHandler::Bind(this, &LevelManager::InitLevelHandler));
    LevelBus::Off(EventID::IngameWarning,
                  EventHandler::Bind(this, &LevelManager::IngameWarningHandler));
}

void LevelManager::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
    // What this manager holds goes back to the loader with it.
    engine::Templates::Release(currentRequest_);
    engine::Templates::Release(nextRequest_);
    engine::Templates::Release(pendingCurrent_);
}

void LevelManager::DataManager_OnLoaded() {
    LevelBus::Post(EventID::InitLevel);
    MusicManager::Play(nullptr, 0.0f, true, kMusicFadeInSeconds, 0.0f);
}

void LevelManager::InitLevelHandler(const EventParam& /*payload*/) {
    if (mask) {
        if (listMaskSpr.empty())
            mask->SetSprite({});
        else
            mask->SetSprite(listMaskSpr[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(listMaskSpr.size())))]);
    }
    StageData* stage = DataManager::CurrentStage();
    const std::string stageName = stage ? stage->name : std::string();
    engine::Log::Info("INIT " + stageName);

    // A load still waiting for an earlier InitLevel is not wanted any more.
    if (loading_.IsRunning()) StopSequence(loading_);
    engine::Templates::Release(pendingCurrent_);
    pendingCurrent_.reset();

    if (currentLevel || currentRequest_) engine::Templates::Release(currentRequest_);
    currentRequest_.reset();
    currentLevel.reset();
    if (levelTransform) {
        for (int i = levelTransform->childCount() - 1; i >= 0; --i)
            engine::Destroy(levelTransform->GetChild(i)->gameObject());
    }
    levelInstance.reset();

    if (nextLevel && stage && nextLevel->gameObject()->name() == stageName) {
        currentLevel = nextLevel;
        currentRequest_ = std::move(nextRequest_);
        nextLevel.reset();
        nextRequest_.reset();
        InitLevel();
        return;
    }
    engine::Templates::Release(nextRequest_);
    nextRequest_.reset();
    nextLevel.reset();
    if (!stage) {
        engine::Log::Error("[LevelManager] No current stage: the catalogue is empty");
        return;
    }
    loading_ = StartSequence(LoadLevelAddressable());
}

engine::Sequence LevelManager::LoadLevelAddressable() {
    const StageData* stage = DataManager::CurrentStage();
    if (!stage) co_return;
    engine::TemplateRequest request = engine::Templates::LoadAsync(stage->name);
    pendingCurrent_ = request;
    engine::Ref<LevelManager> self = this;
    request->Completed([self](engine::TemplateHandle& h) {
        if (self) self->OnCompletedCurrentLevel(h);
    });
    co_await engine::WaitFor{*request};
}

void LevelManager::OnCompletedCurrentLevel(engine::TemplateHandle& handle) {
    if (!pendingCurrent_ || pendingCurrent_.get() != &handle) return;  // superseded
    currentRequest_ = std::move(pendingCurrent_);
    pendingCurrent_.reset();
    engine::GameObject* root = handle.result();
    Level* level = root ? root->GetComponent<Level>() : nullptr;
    if (!level) {
        // The stage has no usable template: no level is shown, the game goes on.
        engine::Log::Error("[LevelManager] Stage \"" + handle.address() + "\": " +
                           (root ? "its template has no Level component"
                                 : "its level template could not be loaded") +
                           "; no level is shown");
        engine::Templates::Release(currentRequest_);
        currentRequest_.reset();
        currentLevel.reset();
        return;
    }
    currentLevel = level;
    InitLevel();
}

void LevelManager::InitLevel() {
    if (!currentLevel) return;
    Level* placed = engine::Instantiate(currentLevel.get(), levelTransform.get());
    levelInstance = placed;
    if (!placed) {
        engine::Log::Error("[LevelManager] Stage \"" + currentLevel->gameObject()->name() +
                           "\": the level could not be placed");
        return;
    }
    const StageData* stage = DataManager::CurrentStage();
    placed->gameObject()->SetName(stage ? stage->name : currentLevel->gameObject()->name());
    AfterInitLevel();
}

void LevelManager::AfterInitLevel() {
    if (FirebaseManager* analytics = FirebaseManager::Instance())
        analytics->LogEvent("Level_start");
    LevelBus::Post(EventID::InitLevelInfo, levelInstance.get());
    engine::Ref<LevelManager> self = this;
    engine::Tweens::DelayedCall(kPreloadDelaySeconds, [self] {
        if (self) self->PreloadLevel();
    }).SetTarget(this);
}

void LevelManager::PreloadLevel() {
    StageData* stage = DataManager::CurrentStage();
    StagesAsset* stages = DataManager::stagesAsset();
    if (!stage || !stages) return;
    if (stage->index + 1 < static_cast<int>(stages->list.size()))
        StartSequence(PreLoadLevelAddressable(stage->index + 1));
}

engine::Sequence LevelManager::PreLoadLevelAddressable(int stageIndex) {
    StagesAsset* stages = DataManager::stagesAsset();
    const StageData* next = stages ? stages->StageStatus(stageIndex) : nullptr;
    if (!next) co_return;
    engine::TemplateRequest request = engine::Templates::LoadAsync(next->name);
    engine::Ref<LevelManager> self = this;
    std::weak_ptr<engine::TemplateHandle> weak = request;
    request->Completed([self, weak](engine::TemplateHandle& h) {
        engine::TemplateRequest held = weak.lock();
        if (!held || !h.result()) return;  // no template for that stage: nothing is preloaded
        if (!self || !h.result()->GetComponent<Level>()) {
            engine::Templates::Release(held);
            return;
        }
        // A preload replaces an older one that no InitLevel has taken.
        if (self->nextRequest_ != held) engine::Templates::Release(self->nextRequest_);
        self->nextRequest_ = held;
        self->OnCompletedNextLevel(h);
    });
    co_await engine::WaitFor{*request};
}

void LevelManager::OnCompletedNextLevel(engine::TemplateHandle& handle) {
    if (engine::GameObject* root = handle.result()) nextLevel = root->GetComponent<Level>();
}

void LevelManager::IngameWarningHandler(const EventParam& payload) {
    if (!WrongEffect) return;
    const bool show = payload.AsBool();
    WrongEffect->SetActive(show);
    if (!show) return;
    engine::Ref<engine::GameObject> effect = WrongEffect;
    engine::Tweens::DelayedCall(kWrongEffectSeconds, [effect] {
        if (effect) effect->SetActive(false);
    }).SetTarget(this);
}

void LevelManager::CustomExceptionHandler(const engine::TemplateRequest& handle,
                                          const std::exception& exception) {
    if (typeid(exception) == typeid(engine::InvalidKeyError)) return;
    engine::Templates::LogException(handle, exception);
}
