// The routing of the game's screens.
#include "game/ui/GameUIManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/services/AdsManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/FirebaseManager.h"
#include "game/ui/AdReward.h"
#include "game/ui/UIManager.h"
#include "game/ui/Util.h"

void GameUIManager::Fields(engine::FieldList<GameUIManager>& f) {
    f.Add("UIListLevel", &GameUIManager::uiListLevel)
        .Add("UISetting", &GameUIManager::uiSetting)
        .Add("UIPopupRate", &GameUIManager::uiPopupRate)
        .Add("UIPopupInternet", &GameUIManager::uiPopupInternet)
        .Add("UIPopupLanguage", &GameUIManager::uiPopupLanguage)
        .Add("UIPopupVictory", &GameUIManager::uiPopupVictory)
        .Add("UIPopupHint", &GameUIManager::uiPopupHint)
        .Add("UIDailyReward", &GameUIManager::uiDailyReward)
        .Add("UISplash", &GameUIManager::uiSplash)
        .Add("btnShowHideUI", &GameUIManager::btnShowHideUI);
}

PW_REGISTER_COMPONENT(GameUIManager);

template <class F>
void GameUIManager::ForEachRegistration(F&& f) {
    f(EventID::ShowListLevel, EventHandler::Bind(this, &GameUIManager::ShowListLevelHandle));
    f(EventID::HideListLevel, EventHandler::Bind(this, &GameUIManager::HideListLevelHandle));
    f(EventID::ShowSetting, EventHandler::Bind(this, &GameUIManager::ShowSettingHandle));
    f(EventID::HideSetting, EventHandler::Bind(this, &GameUIManager::HideSettingHandle));
    f(EventID::InitLevel, EventHandler::Bind(this, &GameUIManager::InitLevelHandler));
    f(EventID::InternetConnection,
      EventHandler::Bind(this, &GameUIManager::InternetConnectionHandler));
    f(EventID::ShowLanguage, EventHandler::Bind(this, &GameUIManager::ShowLanguageHandle));
    f(EventID::HideLanguage, EventHandler::Bind(this, &GameUIManager::HideLanguageHandle));
    f(EventID::FinishLevel, EventHandler::Bind(this, &GameUIManager::FinishLevelHandler));
    f(EventID::HintTextContent, EventHandler::Bind(this, &GameUIManager::HintTextContentHandler));
    f(EventID::OpenDaily, EventHandler::Bind(this, &GameUIManager::OpenDailyHandle));
}

void GameUIManager::Awake() {
    DataManager::OnDataLoaded.Add(this, [this] { OnDataLoaded(); });
    if (engine::GameObject* b = btnShowHideUI.get()) b->SetActive(false);
}

void GameUIManager::OnDestroy() {
    DataManager::OnDataLoaded.Remove(this);
}

void GameUIManager::OnEnable() {
    ForEachRegistration([](EventID id, EventHandler h) { LevelBus::On(id, std::move(h)); });
}

void GameUIManager::OnDisable() {
    ForEachRegistration([](EventID id, const EventHandler& h) { LevelBus::Off(id, h); });
}

void GameUIManager::OnDataLoaded() {
    const GameConfig* config = DataManager::gameConfig();
    countdownCheckInternet = config ? config->levelCountdown : 0;
    totalLoadTime = 7;
    // Where the platform painted the splash before the game ran (a browser page does, while the
    // code downloads), the bar has been on screen that long already and goes on from there, so
    // the wait is not paid twice.
    time = static_cast<float>(engine::Application::splashSeconds()) / totalLoadTime;
    isSplashLoading = true;
    const int firstOpen = engine::Prefs::GetInt(kFirstOpenKey, 1);
    engine::Prefs::SetInt(kFirstOpenKey, 0);
    engine::Prefs::Save();
    // Never an advertisement over the very first start after installation.
    if (firstOpen != 1 && config && config->isShowAOA) StartSequence(ShowAOAInTime(3.5f));
}

void GameUIManager::Update() {
    if (!isSplashLoading) return;
    time += engine::Time::deltaTime() / totalLoadTime;
    const float value = minPercent + (maxPercent - minPercent) * std::clamp(time, 0.0f, 1.0f);
    if (UISplash* splash = uiSplash.get()) splash->Setpercent(value);
    if (value >= 1) {
        HideSplash(false);
        isSplashLoading = false;
    }
}

void GameUIManager::HideSplash(bool force) {
    if (!force && aoaIsShowing) return;  // the app-open advertisement owns the splash
    UISplash* splash = uiSplash.get();
    if (!splash || !splash->gameObject()->activeSelf()) return;
    splash->gameObject()->SetActive(false);
    engine::Log::Info("[UI] the splash is hidden");
    LevelBus::Post(EventID::SplashHide);
}

engine::Sequence GameUIManager::ShowAOAInTime(float timeStart) {
    co_await engine::Seconds{timeStart};
    co_await engine::Until{[] { return AppOpenAdManager::Instance()->IsAdAvailable(); }};
    UISplash* splash = uiSplash.get();
    if (!splash || !splash->gameObject()->activeSelf()) co_return;  // the game is visible
    aoaIsShowing = true;
    AppOpenAdManager* aoa = AppOpenAdManager::Instance();
    aoa->adsPosition = "open_app";
    engine::Ref<GameUIManager> self(this);
    aoa->ShowAdIfAvailable([self] {
        if (GameUIManager* ui = self.get()) ui->HideSplash(true);
    });
}

void GameUIManager::ScheduleInterPopup() {
    engine::Ref<GameUIManager> self(this);
    engine::Tweens::DelayedCall(
        1,
        [self] {
            if (GameUIManager* ui = self.get()) ui->ShowInterPopup();
        },
        true);
}

void GameUIManager::ShowInterPopup() {
    adreward::ShowInterstitial("popup", true, true);
}

void GameUIManager::ShowListLevelHandle(const EventParam&) {
    if (UIListLevel* p = uiListLevel.get()) p->Show(nullptr);
}

void GameUIManager::HideListLevelHandle(const EventParam&) {
    if (UIListLevel* p = uiListLevel.get()) p->Hide();
}

void GameUIManager::ShowSettingHandle(const EventParam&) {
    if (UISetting* p = uiSetting.get()) p->Show(nullptr);
    ScheduleInterPopup();
}

void GameUIManager::HideSettingHandle(const EventParam&) {
    if (UISetting* p = uiSetting.get()) p->Hide();
}

void GameUIManager::ShowLanguageHandle(const EventParam&) {
    if (UIPopupLanguage* p = uiPopupLanguage.get()) p->Show(nullptr);
    ScheduleInterPopup();
}

void GameUIManager::HideLanguageHandle(const EventParam&) {
    if (UIPopupLanguage* p = uiPopupLanguage.get()) p->Hide();
}

void GameUIManager::InitLevelHandler(const EventParam&) {
    const GameConfig* config = DataManager::gameConfig();
    StagesAsset* stages = DataManager::stagesAsset();
    if (!config || !stages) return;
    const StageData* gate = stages->StageStatus(config->levelStartCheck);
    if (!gate || !gate->isUnlocked) return;  // no checks in the first levels
    if (--countdownCheckInternet != 0) return;
    if (!Util::InternetConnection()) LevelBus::Post(EventID::InternetConnection, false);
    countdownCheckInternet = config->levelCountdown;
}

void GameUIManager::InternetConnectionHandler(const EventParam& online) {
    const bool isOnline = online.isBool() && online.AsBool();
    internetConnection = isOnline;
    UIAnimation* popup = uiPopupInternet.get();
    if (!isOnline) {
        if (popup) popup->Show();
        return;
    }
    if (popup) popup->Hide();
    if (!AdsManager::isInit) {
        AdsManager::Init();
        return;
    }
    if (!AdsManager::InterstitialIsReady()) AdsManager::InterLoad();
    if (!AdsManager::VideoRewaredIsReady()) AdsManager::RewardLoad();
    AdsManager::BannerLoad();
}

void GameUIManager::FinishLevelHandler(const EventParam& level) {
    engine::Ref<GameUIManager> self(this);
    engine::Ref<Level> won(level.As<Level>());
    engine::Tweens::DelayedCall(
        0,
        [self, won] {
            GameUIManager* ui = self.get();
            if (ui && ui->uiPopupVictory.get()) ui->uiPopupVictory->Show(won.get());
        },
        true);
    const GameConfig* config = DataManager::gameConfig();
    const StageData* current = DataManager::CurrentStage();
    // The current stage has already moved on to the one after the level just won.
    if (engine::Prefs::GetInt(UIPopupRate::kRateKey, 0) != 1 && config && config->isShowRate &&
        current && current->level == config->showRateLevel + 1)
        StartSequence(ShowRateAfterVictory());
}

bool GameUIManager::PanelAnimatesIn(const UIAnimation& like) {
    for (const auto* list : {&UIManager::listScreen(), &UIManager::listPopup()})
        for (const engine::Ref<UIAnimation>& r : *list)
            if (r && r->navigation == like.navigation &&
                r->status == UIAnimation::UIAnimStatus::IsAnimationShow)
                return true;
    return false;
}

engine::Sequence GameUIManager::ShowRateAfterVictory() {
    co_await engine::RealSeconds{0.1f};
    // The victory popup is still sliding in at this moment, and a panel's show is dropped while
    // another of its kind animates in: the rating waits until the victory popup is up.
    co_await engine::Until{[this] {
        UIPopupRate* rate = uiPopupRate.get();
        return !rate || !rate->anim || !PanelAnimatesIn(*rate->anim);
    }};
    if (UIPopupRate* rate = uiPopupRate.get()) rate->Show(nullptr);
}

void GameUIManager::HintTextContentHandler(const EventParam& index) {
    if (UIPopupHint* p = uiPopupHint.get()) p->Show(index.isInt() ? index.AsInt() : 0);
}

void GameUIManager::OpenDailyHandle(const EventParam&) {
    if (UIDailyReward* p = uiDailyReward.get()) p->Show(nullptr);
}

void GameUIManager::OnApplicationFocus(bool) {
    if (internetConnection) return;
    internetConnection = Util::InternetConnection();
    if (!internetConnection) {
        if (FirebaseManager* analytics = FirebaseManager::Instance())
            analytics->LogEvent("no_internet");
    } else {
        LevelBus::Post(EventID::InternetConnection, true);
    }
}
