// Turns the catalogue's current stage into a playable level: loads its template by the stage
// name, places an instance under the holder, announces it and preloads the next stage.
#pragma once

#include <vector>

#include "game/foundation/EventDispatcher.h"
#include "game/levelflow/Level.h"
#include "engine/assets/Templates.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/sequence/Sequence.h"
#include "engine/serialize/Reflect.h"

class LevelManager : public engine::Behaviour {
  public:
    // --- settings of the scene ---
    engine::Ref<engine::Transform> levelTransform;  // holder of the level instance
    engine::Ref<engine::SpriteRenderer> mask;       // framing picture drawn with the level
    engine::Ref<engine::GameObject> WrongEffect;    // the wrong-answer effect
    std::vector<engine::ContentId> listMaskSpr;     // pictures the frame picks from per level

    // --- state ---
    engine::Ref<Level> currentLevel;   // the loaded template of the current stage's level
    engine::Ref<Level> nextLevel;      // the preloaded template of the following stage
    engine::Ref<Level> levelInstance;  // the instance of currentLevel in the scene

    static void Fields(engine::FieldList<LevelManager>& f);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void DataManager_OnLoaded();
    void InitLevelHandler(const EventParam& payload);
    engine::Sequence LoadLevelAddressable();
    void OnCompletedCurrentLevel(engine::TemplateHandle& handle);
    // Places currentLevel under the holder, named after the stage, then AfterInitLevel.
    void InitLevel();
    void AfterInitLevel();
    void PreloadLevel();
    engine::Sequence PreLoadLevelAddressable(int stageIndex);
    void OnCompletedNextLevel(engine::TemplateHandle& handle);
    void IngameWarningHandler(const EventParam& payload);
    // Swallows invalid-key failures (an address with no template); logs every other failure.
    static void CustomExceptionHandler(const engine::TemplateRequest& handle,
                                       const std::exception& exception);

    // The load requests behind currentLevel and nextLevel (null when none is held).
    const engine::TemplateRequest& currentRequest() const { return currentRequest_; }
    const engine::TemplateRequest& nextRequest() const { return nextRequest_; }

  private:
    engine::TemplateRequest currentRequest_;
    engine::TemplateRequest nextRequest_;
    engine::TemplateRequest pendingCurrent_;  // the load InitLevel waits for
    engine::SequenceHandle loading_;
};
