// The heads-up display over the level: title, question, the hint button paid by an
// advertisement, the settings button, and a pointing hand that demonstrates the gesture of a
// tutorial level or points at the hint button when the player seems stuck.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/localization/Localization.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/GameData.h"
#include "game/foundation/EventDispatcher.h"
#include "game/ui/UICore.h"

class UIIngame : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> txtCurrentLevel, txtQuestion;
    engine::Ref<engine::Button> btnNext, btnHint, btnAddBrain, btnHintNotBrain, btnSetting;
    engine::Ref<engine::Text> txtBrainPoint;
    engine::Ref<engine::GameObject> braintGroup;
    engine::Ref<engine::GameObject> hand;

    engine::TweenSequence finishMove;  // the hand's looping animation
    std::string interAdPosition;       // "level_<n>", placement of the win interstitial
    std::string currentHint;           // text key of the question
    bool isFinish = false;
    bool isHintRemain = true;
    int brainPointAds = 0;   // nothing assigns it
    int brainPointHint = 0;  // nothing assigns it
    std::shared_ptr<UserData> userData;
    float interval = 1;  // seconds between refreshes of the advertisement button
    float currentTime = 0;

    // Offsets of the hand's fingertip from the point it shows (world units).
    static constexpr engine::Vector2 kTutorialOffset{0.3f, -0.35f};
    static constexpr engine::Vector2 kSuggestOffset{0.3f, -0.3f};
    static constexpr engine::Vector2 kSuggestSwing{0.06f, -0.06f};
    // The translation key of the title, "LEVEL {0}" with the level number for {0}.
    static constexpr const char* kLevelTitleKey = "LevelTitle";

    static void Fields(engine::FieldList<UIIngame>& f);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Reset();
    void RefreshHintButton();
    void HandleHint();
    void HandleShowAdsAddBrainPoint();
    void HandleHintWithoutAds();
    void ShowInterFinish();

    // Bus handlers.
    void InitLevelHandler(const EventParam&);
    void FinishLevelHandler(const EventParam&);
    void LevelContentHandler(const EventParam&);
    void HintRemainHandler(const EventParam&);
    void AddBrainPointHandler(const EventParam&);
    void OnWaitWinHandler(const EventParam&);
    void ShowTutorialHandler(const EventParam& positions);
    void SuggestTouchHintHandler(const EventParam&);

  private:
    template <class F>
    void ForEachRegistration(F&& f);
    void OnDataLoaded();
    void GrantHint();
    // A short notice (through the toast) of why the bulb showed nothing; `key` is its text key.
    void ShowHintNotice(const std::string& key);
    void StopHand();
    void HideHand();
    // Places the hand's tip at a world point (the HUD is drawn in screen pixels).
    void PlaceHand(engine::Vector2 world);
    engine::Tween MoveHand(engine::Vector2 world, float seconds);
    engine::Tween FadeHand(float alpha, float seconds);
    engine::Vector2 WorldOf(const engine::GameObject& uiObject) const;
    bool tutorialHandShown_ = false;  // the tutorial hand is demonstrating the level
    // Sets the title for the current stage; ShowTitle re-translates the number it shows.
    void RefreshTitle();
    void ShowTitle();
    // The current stage's question ("Text_" + its name) on the question label.
    void ShowQuestion();

    engine::LocalizationSubscription subscription_;
    std::string titleLevel_;  // the level number in the title
};
