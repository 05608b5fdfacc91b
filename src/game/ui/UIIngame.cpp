// The heads-up display over the level.
#include "game/ui/UIIngame.h"

#include "engine/core/Log.h"
#include "engine/world2d/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/services/AdsManager.h"
#include "game/services/FirebaseEvents.h"
#include "game/services/FirebaseManager.h"
#include "game/services/NotificationManager.h"
#include "game/ui/AdReward.h"
#include "game/ui/UIToast.h"
#include "game/ui/Util.h"

using engine::Vector2;
using engine::Vector3;

namespace {

bool IsOrigin(Vector2 p) {
    return p.x * p.x + p.y * p.y < 1e-10f;
}

std::string LevelNumber() {
    return adreward::CurrentLevelText();
}

}  // namespace

void UIIngame::Fields(engine::FieldList<UIIngame>& f) {
    f.Add("txtCurrentLevel", &UIIngame::txtCurrentLevel)
        .Add("txtQuestion", &UIIngame::txtQuestion)
        .Add("btnNext", &UIIngame::btnNext)
        .Add("btnHint", &UIIngame::btnHint)
        .Add("btnAddBrain", &UIIngame::btnAddBrain)
        .Add("btnHintNotBrain", &UIIngame::btnHintNotBrain)
        .Add("btnSetting", &UIIngame::btnSetting)
        .Add("txtBrainPoint", &UIIngame::txtBrainPoint)
        .Add("braintGroup", &UIIngame::braintGroup)
        .Add("hand", &UIIngame::hand);
}

PW_REGISTER_COMPONENT(UIIngame);

template <class F>
void UIIngame::ForEachRegistration(F&& f) {
    f(EventID::InitLevel, EventHandler::Bind(this, &UIIngame::InitLevelHandler));
    f(EventID::FinishLevel, EventHandler::Bind(this, &UIIngame::FinishLevelHandler));
    f(EventID::LevelContent, EventHandler::Bind(this, &UIIngame::LevelContentHandler));
    f(EventID::HintRemain, EventHandler::Bind(this, &UIIngame::HintRemainHandler));
    f(EventID::AddBrainPoint, EventHandler::Bind(this, &UIIngame::AddBrainPointHandler));
    f(EventID::OnWaitWin, EventHandler::Bind(this, &UIIngame::OnWaitWinHandler));
    f(EventID::ShowTutorial, EventHandler::Bind(this, &UIIngame::ShowTutorialHandler));
    f(EventID::SuggestTouchHint, EventHandler::Bind(this, &UIIngame::SuggestTouchHintHandler));
}

void UIIngame::Awake() {
    DataManager::OnDataLoaded.Add(this, [this] { OnDataLoaded(); });
}

void UIIngame::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
    subscription_.Reset();
    StopHand();
}

void UIIngame::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void UIIngame::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void UIIngame::Start() {
    interAdPosition = "level_" + LevelNumber();
    auto wire = [this](const engine::Ref<engine::Button>& button, void (UIIngame::*action)()) {
        if (engine::Button* b = button.get())
            b->onClick.AddListener([this, action] {
                SoundManager::Play("Button");
                (this->*action)();
            });
    };
    wire(btnHint, &UIIngame::HandleHint);
    wire(btnAddBrain, &UIIngame::HandleShowAdsAddBrainPoint);
    wire(btnHintNotBrain, &UIIngame::HandleHintWithoutAds);
    if (engine::Button* b = btnSetting.get())
        b->onClick.AddListener([this] {
            SoundManager::Play("Button");
            if (isFinish) return;
            // A drawing level's pencil would keep drawing under the settings panel.
            if (engine::GameObject* pencil = engine::GameObject::Find("Pencil"))
                pencil->SetActive(false);
            LevelBus::Post(EventID::ShowSetting);
        });
    if (engine::Button* b = btnNext.get())
        b->onClick.AddListener([this] {
            LevelBus::Post(EventID::InitLevel);
            Reset();
        });
    Reset();
    subscription_ = engine::Localization::Subscribe([this] {
        if (engine::Text* q = txtQuestion.get(); q && !currentHint.empty())
            q->SetText(engine::Localization::Translate(currentHint));
        ShowTitle();
    });
}

void UIIngame::OnDataLoaded() {
    userData = DataManager::userData();
    if (engine::Text* t = txtBrainPoint.get(); t && userData)
        t->SetText(std::to_string(userData->brainPoint()));
    RefreshHintButton();
    // The brain-point economy stays out of sight: hints are paid by advertisements.
    if (engine::Button* b = btnHint.get()) b->gameObject()->SetActive(false);
    if (engine::Button* b = btnAddBrain.get()) b->gameObject()->SetActive(false);
    if (engine::GameObject* g = braintGroup.get()) g->SetActive(false);
}

void UIIngame::Update() {
    currentTime += engine::Time::deltaTime();
    if (currentTime < interval) return;
    currentTime -= interval;
    if (engine::Button* b = btnAddBrain.get())
        b->SetInteractable(
            !isFinish && (AdsManager::VideoRewaredIsReady() || AdsManager::InterstitialIsReady()));
}

void UIIngame::Reset() {
    isFinish = false;
    isHintRemain = true;
    if (engine::Button* b = btnHintNotBrain.get()) b->gameObject()->SetActive(true);
    if (engine::Button* b = btnNext.get()) b->gameObject()->SetActive(false);
    HideHand();
    if (userData) RefreshHintButton();
}

void UIIngame::RefreshHintButton() {
    engine::Button* b = btnHint.get();
    if (!b) return;
    b->SetInteractable(!isFinish && isHintRemain && userData &&
                       userData->brainPoint() >= brainPointHint);
}

void UIIngame::RefreshTitle() {
    titleLevel_ = LevelNumber();
    ShowTitle();
}

void UIIngame::ShowTitle() {
    engine::Text* t = txtCurrentLevel.get();
    if (!t || titleLevel_.empty()) return;
    // "LEVEL {0}" in the player's language; tables without the key keep the English title.
    std::string title = engine::Localization::HasKey(kLevelTitleKey)
                            ? engine::Localization::Translate(kLevelTitleKey)
                            : std::string("LEVEL {0}");
    if (const size_t at = title.find("{0}"); at != std::string::npos)
        title.replace(at, 3, titleLevel_);
    else
        title += " " + titleLevel_;
    t->SetText(title);
}

void UIIngame::InitLevelHandler(const EventParam&) {
    interAdPosition = "level_" + LevelNumber();
    Reset();
    RefreshTitle();
    // The new level's question at once: while its pictures are still on their way (a slow
    // network in the browser) the previous level's question would stand over the loading sign.
    // A stage without a question yet shows none; the level's content says what is missing.
    const StageData* stage = DataManager::CurrentStage();
    if (engine::Localization::HasKey("Text_" + (stage ? stage->name : std::string())))
        ShowQuestion();
    else if (engine::Text* q = txtQuestion.get())
        q->SetText("");
    if (engine::Text* t = txtBrainPoint.get(); t && userData)
        t->SetText(std::to_string(userData->brainPoint()));
}

void UIIngame::FinishLevelHandler(const EventParam&) {
    isFinish = true;
    RefreshHintButton();
    StopHand();
    engine::Ref<UIIngame> self(this);
    engine::Tweens::DelayedCall(
        1.2f,
        [self] {
            if (UIIngame* hud = self.get()) hud->ShowInterFinish();
        },
        true);
    NotificationManager::SetupLocalPush();
}

void UIIngame::LevelContentHandler(const EventParam&) {
    ShowQuestion();
    RefreshTitle();
}

void UIIngame::ShowQuestion() {
    const StageData* stage = DataManager::CurrentStage();
    currentHint = "Text_" + (stage ? stage->name : std::string());
    if (engine::Text* q = txtQuestion.get()) {
        q->SetText(engine::Localization::Translate(currentHint));
        q->gameObject()->SetActive(true);
    }
}

void UIIngame::HintRemainHandler(const EventParam&) {
    isHintRemain = true;
    RefreshHintButton();
}

void UIIngame::AddBrainPointHandler(const EventParam&) {
    if (engine::Text* t = txtBrainPoint.get(); t && userData)
        t->SetText(std::to_string(userData->brainPoint()));
    RefreshHintButton();
}

void UIIngame::OnWaitWinHandler(const EventParam&) {
    HideHand();
    isFinish = true;
    if (engine::Button* b = btnHintNotBrain.get()) b->gameObject()->SetActive(false);
}

void UIIngame::HandleHintWithoutAds() {
    const bool online = Util::InternetConnection();
    // The hand already shows the answer's gesture: a hint on top of it is not sold.
    if (tutorialHandShown_ && online) return ShowHintNotice("Toast_HintTutorial");
    engine::Ref<UIIngame> self(this);
    const bool asked = adreward::ShowRewardedOrInterstitial(
        "hint_" + LevelNumber(),
        [self] {
            if (UIIngame* hud = self.get()) hud->GrantHint();
        },
        [self] {
            if (UIIngame* hud = self.get()) hud->RefreshHintButton();
        });
    if (asked) return;
    // A press that shows nothing must still tell the player why; offline, the no-internet
    // popup offers its retry as well.
    if (online) return ShowHintNotice("Toast_HintNoAd");
    ShowHintNotice("Toast_HintOffline");
    LevelBus::Post(EventID::InternetConnection, false);
}

void UIIngame::ShowHintNotice(const std::string& key) {
    UIToast::ShowNotice(engine::Localization::Translate(key));
}

void UIIngame::GrantHint() {
    LevelBus::Post(EventID::ShowHint);
    HideHand();
    SoundManager::Play("Hint");
}

void UIIngame::HandleHint() {
    if (!userData || userData->brainPoint() < brainPointHint) return;
    userData->SetBrainPoint(userData->brainPoint() - brainPointHint);
    if (DataManager* dm = DataManager::Instance()) dm->Save();
    LevelBus::Post(EventID::AddBrainPoint);
    LevelBus::Post(EventID::ShowHint);
    isHintRemain = false;
    RefreshHintButton();
    if (FirebaseManager* analytics = FirebaseManager::Instance()) {
        Feature_LEVEL_HINT e;
        e.Level = LevelNumber();
        analytics->LogEvent(e);
    }
}

void UIIngame::HandleShowAdsAddBrainPoint() {
    engine::Ref<UIIngame> self(this);
    adreward::ShowRewardedOrInterstitial(
        "add_brain_point",
        [self] {
            UIIngame* hud = self.get();
            if (!hud || !hud->userData) return;
            hud->userData->SetBrainPoint(hud->userData->brainPoint() + hud->brainPointAds);
            if (DataManager* dm = DataManager::Instance()) dm->Save();
            LevelBus::Post(EventID::AddBrainPoint);
        },
        [self] {
            if (UIIngame* hud = self.get()) hud->RefreshHintButton();
        });
}

void UIIngame::ShowInterFinish() {
    adreward::ShowInterstitial(interAdPosition, false, false);
}

// --- the pointing hand ---------------------------------------------------------------------

void UIIngame::StopHand() {
    if (finishMove) finishMove.Kill();
    finishMove = {};
}

void UIIngame::HideHand() {
    StopHand();
    tutorialHandShown_ = false;
    if (engine::GameObject* h = hand.get()) h->SetActive(false);
}

void UIIngame::PlaceHand(Vector2 world) {
    engine::GameObject* h = hand.get();
    engine::Camera* camera = engine::Camera::main();
    if (!h || !camera) return;
    Vector3 pixels = camera->WorldToScreenPoint({world.x, world.y, 0});
    h->transform()->SetPosition({pixels.x, pixels.y, h->transform()->position().z});
}

Vector2 UIIngame::WorldOf(const engine::GameObject& uiObject) const {
    engine::Camera* camera = engine::Camera::main();
    Vector3 pixels = uiObject.transform()->position();
    if (!camera) return {pixels.x, pixels.y};
    Vector3 world = camera->ScreenToWorldPoint({pixels.x, pixels.y, 0});
    return {world.x, world.y};
}

engine::Tween UIIngame::MoveHand(Vector2 world, float seconds) {
    // The hand's place is worked out in world units and drawn in screen pixels, so the move
    // tweens the world point it shows rather than its transform.
    engine::Ref<UIIngame> self(this);
    return engine::Tweens::To(
               [self] {
                   UIIngame* hud = self.get();
                   return hud && hud->hand.get() ? hud->WorldOf(*hud->hand.get()) : Vector2{};
               },
               [self](Vector2 v) {
                   if (UIIngame* hud = self.get()) hud->PlaceHand(v);
               },
               world, seconds)
        .SetTarget(hand.get());
}

engine::Tween UIIngame::FadeHand(float alpha, float seconds) {
    engine::Ref<engine::UIImage> image(hand.get() ? hand->GetComponent<engine::UIImage>()
                                                  : nullptr);
    return engine::Tweens::Fade(
               [image] { return image.get() ? image->color : engine::Color::white(); },
               [image](engine::Color c) {
                   if (engine::UIImage* i = image.get()) i->color = c;
               },
               alpha, seconds)
        .SetTarget(hand.get());
}

void UIIngame::ShowTutorialHandler(const EventParam& param) {
    if (isFinish) return;
    const std::vector<Vector2>* points = param.AsPoints();
    engine::GameObject* h = hand.get();
    if (!points || points->empty() || !h) return;
    const std::vector<Vector2> p = *points;
    const Vector2 start = p[0] + kTutorialOffset;
    StopHand();
    PlaceHand(start);
    if (auto* image = h->GetComponent<engine::UIImage>()) image->color.a = 1;
    h->SetActive(true);
    tutorialHandShown_ = true;

    finishMove = engine::Tweens::NewSequence();
    const size_t n = p.size() - 1;
    for (size_t i = 1; i <= n;) {
        if (i == n && IsOrigin(p[i])) break;  // a trailing lift marker means nothing
        if (IsOrigin(p[i])) {
            // Lift the finger: vanish, and reappear at the next point to rest there.
            finishMove.Append(FadeHand(0, 0));
            ++i;
            finishMove.Append(MoveHand(p[i] + kTutorialOffset, 0));
            continue;
        }
        finishMove.Append(FadeHand(1, 0));
        finishMove.Append(MoveHand(p[i] + kTutorialOffset, 0.8f));
        ++i;
    }
    engine::Ref<UIIngame> self(this);
    finishMove.Append(FadeHand(0, 0.8f).OnComplete([self, start] {
        if (UIIngame* hud = self.get()) hud->PlaceHand(start);
    }));
    finishMove.Append(FadeHand(1, 0.2f));
    finishMove.SetLoops(-1);
    LevelBus::Post(EventID::ShowHint, false);
    isHintRemain = false;
}

void UIIngame::SuggestTouchHintHandler(const EventParam&) {
    if (!isHintRemain || isFinish) return;
    engine::GameObject* h = hand.get();
    engine::Button* hintButton = btnHintNotBrain.get();
    if (!h || !hintButton) return;
    const Vector2 anchor = WorldOf(*hintButton->gameObject()) + kSuggestOffset;
    StopHand();
    tutorialHandShown_ = false;
    PlaceHand(anchor - kSuggestSwing);
    if (auto* image = h->GetComponent<engine::UIImage>()) image->color.a = 1;
    h->SetActive(true);
    engine::Ref<UIIngame> self(this);
    finishMove = engine::Tweens::NewSequence();
    finishMove.Append(MoveHand(anchor + kSuggestSwing, 1));
    finishMove.Append(MoveHand(anchor - kSuggestSwing, 1));
    finishMove.Append(FadeHand(0, 0.8f).OnComplete([self, anchor] {
        if (UIIngame* hud = self.get()) hud->PlaceHand(anchor - kSuggestSwing);
    }));
    finishMove.Append(FadeHand(1, 0.2f));
    finishMove.SetLoops(-1);
    // The suggestion goes away after five seconds, whatever replaced it meanwhile.
    engine::Tweens::DelayedCall(
        5,
        [self] {
            if (UIIngame* hud = self.get()) hud->HideHand();
        },
        true);
}
