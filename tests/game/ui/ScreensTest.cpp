// The routing and the panels around the level: the splash bar, the internet check every few
// levels, the rating popup after the configured level, hint keys, the tutorial and suggestion
// hands, and the victory popup's text (re-translated, and after the last level).
#include <gtest/gtest.h>

#include "../services/ServicesFixture.h"
#include "engine/core/Application.h"
#include "engine/localization/Localization.h"
#include "engine/sdk/Reachability.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/world2d/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/levelflow/Level.h"
#include "game/levelflow/LevelBus.h"
#include "game/services/AppOpenAdManager.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/LocalizationText.h"
#include "game/ui/UIIngame.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPopupHint.h"
#include "game/ui/UIPopupVictory.h"

using engine::GameObject;
using engine::Localization;
using engine::Vector2;
using levelflow_testing::EventRecorder;

namespace {

class ScreensTest : public services_testing::ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Localization::Reset();
        Localization::LoadTableText(
            "Key,English,German\n"
            "Win_Level_2,Well played!,Gut gespielt!\n"
            "AllDone,Every level is done!,Alle Level geschafft!\n"
            "Next,Next,Weiter\n"
            "ToLevels,All levels,Alle Level\n"
            "LevelTitle,LEVEL {0},STUFE {0}\n"
            "Hint_Level_1,Look closer,Schau genauer\n"
            "Hint_Level_1_3,The third hint,Der dritte Tipp\n",
            "test.csv");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->orthographicSize = 5;
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<UIManager>();
    }
    void TearDown() override {
        engine::sdk::Reachability::SetOffline(false);
        Localization::Reset();
        ServicesFixture::TearDown();
    }
    // A panel that starts visible, as if the routing had shown it.
    template <class T>
    T* Panel(const std::string& name, bool visible = true) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        go->AddComponent<engine::RectTransform>();
        UIAnimation* anim = go->AddComponent<UIAnimation>();
        anim->hideAtStart = !visible;
        anim->animationIn = UIAnimation::Type::FadeIn;
        anim->animationOut = UIAnimation::Type::FadeOut;
        return go->AddComponent<T>();
    }
    engine::Button* Button(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Button>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(ScreensTest, FirstStartSplashFillsForSevenSecondsThenHides) {
    UISplash* splash = Panel<UISplash>("Splash");
    GameObject* barObject = GameObject::Create("Bar", splash->gameObject()->transform());
    barObject->AddComponent<engine::RectTransform>();
    splash->sld = barObject->AddComponent<engine::Slider>();
    auto* ui = Add<GameUIManager>("GameUI");
    ui->uiSplash = splash;
    AddDataManager();
    EventRecorder events({EventID::SplashHide});
    Frames(1);  // the data loads
    EXPECT_EQ(engine::Prefs::GetInt(GameUIManager::kFirstOpenKey, 1), 0);
    Seconds(3.5);
    EXPECT_NEAR(splash->sld->value(), 0.5f, 0.02f);
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    Seconds(3.6);
    EXPECT_FALSE(splash->gameObject()->activeSelf());
    EXPECT_EQ(events.Count(EventID::SplashHide), 1);
    EXPECT_FALSE(ui->aoaIsShowing);  // never an app-open ad on the very first start
}

// A browser page paints the splash before the game runs: the bar goes on from the time it has
// been on screen, so the whole wait stays 7 s from that first picture.
TEST_F(ScreensTest, SplashPaintedByThePlatformKeepsItsSevenSecondsFromTheFirstPicture) {
    double onScreen = 5;
    engine::Application::SetSplashClock([&onScreen] { return onScreen; });
    UISplash* splash = Panel<UISplash>("Splash");
    GameObject* barObject = GameObject::Create("Bar", splash->gameObject()->transform());
    barObject->AddComponent<engine::RectTransform>();
    splash->sld = barObject->AddComponent<engine::Slider>();
    auto* ui = Add<GameUIManager>("GameUI");
    ui->uiSplash = splash;
    AddDataManager();
    Frames(1);  // the data loads
    Seconds(0.5);
    EXPECT_NEAR(splash->sld->value(), 5.5f / 7, 0.02f);
    EXPECT_TRUE(splash->gameObject()->activeSelf());
    Seconds(1.6);
    EXPECT_FALSE(splash->gameObject()->activeSelf());
    engine::Application::SetSplashClock(nullptr);
}

TEST_F(ScreensTest, SplashThatWasOnScreenLongerThanItsBarHidesAtOnce) {
    engine::Application::SetSplashClock([] { return 12.0; });
    UISplash* splash = Panel<UISplash>("Splash");
    auto* ui = Add<GameUIManager>("GameUI");
    ui->uiSplash = splash;
    AddDataManager();
    EventRecorder events({EventID::SplashHide});
    Frames(2);
    EXPECT_FALSE(splash->gameObject()->activeSelf());
    EXPECT_EQ(events.Count(EventID::SplashHide), 1);
    engine::Application::SetSplashClock(nullptr);
}

TEST_F(ScreensTest, LaterStartsShowTheAppOpenAdOverTheSplashAndTheSplashWaitsForIt) {
    engine::sdk::SdkRuntime::Settings().ads = "latency=0.1,countdown=10";
    engine::Prefs::SetInt(GameUIManager::kFirstOpenKey, 0);  // not the first start
    UISplash* splash = Panel<UISplash>("Splash");
    auto* ui = Add<GameUIManager>("GameUI");
    ui->uiSplash = splash;
    Add<AppOpenAdManager>("AppOpenAdManager");
    AddDataManager();
    EventRecorder events({EventID::SplashHide});
    Frames(1);
    DataManager::gameConfig()->isShowAOA = true;
    Seconds(3.3);
    EXPECT_EQ(engine::sdk::AdOverlayView::Current(), nullptr);  // not before 3.5 s
    Seconds(0.5);
    ASSERT_NE(engine::sdk::AdOverlayView::Current(), nullptr);
    EXPECT_TRUE(ui->aoaIsShowing);
    EXPECT_EQ(AppOpenAdManager::Instance()->adsPosition, "open_app");
    // The bar fills at 7 s, but the advertisement owns the splash: it hides once the ad is up.
    Seconds(4);
    EXPECT_EQ(events.Count(EventID::SplashHide), 1);
    EXPECT_FALSE(splash->gameObject()->activeSelf());
}

TEST_F(ScreensTest, OnceTheGateStageIsOpenEveryThirdLevelStartProbesTheNetwork) {
    auto* ui = Add<GameUIManager>("GameUI");
    AddDataManager(5);
    Frames(1);
    GameConfig* config = DataManager::gameConfig();
    config->levelCountdown = 3;
    config->levelStartCheck = 2;
    ui->countdownCheckInternet = 3;
    engine::sdk::Reachability::SetOffline(true);
    EventRecorder events({EventID::InternetConnection});
    LevelBus::Post(EventID::InitLevel);  // stage 2 still locked: no counting
    EXPECT_EQ(ui->countdownCheckInternet, 3);
    DataManager::stagesAsset()->list[2].isUnlocked = true;
    std::vector<int> probes;
    for (int start = 1; start <= 9; ++start) {
        size_t before = events.posts().size();
        LevelBus::Post(EventID::InitLevel);
        if (events.posts().size() > before) probes.push_back(start);
    }
    EXPECT_EQ(probes, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(events.posts().back().payload, "false");
    EXPECT_FALSE(ui->internetConnection);
}

TEST_F(ScreensTest, RatingPopupFollowsTheWinOfTheConfiguredLevelUnlessAlreadyRated) {
    auto* ui = Add<GameUIManager>("GameUI");
    // Both are popups, as in the game: the victory popup is still fading in when the rating
    // popup is asked for.
    ui->uiPopupRate = Panel<UIPopupRate>("Rate", false);
    ui->uiPopupVictory = Panel<UIPopupVictory>("Victory", false);
    for (UICore* popup : {static_cast<UICore*>(ui->uiPopupRate.get()),
                          static_cast<UICore*>(ui->uiPopupVictory.get())}) {
        UIAnimation* anim = popup->gameObject()->GetComponent<UIAnimation>();
        anim->navigation = UIAnimation::NavigationType::Popup;
        anim->timeAnimationIn = 0.25f;
    }
    AddDataManager(6);
    Frames(1);
    GameConfig* config = DataManager::gameConfig();
    config->isShowRate = true;
    config->showRateLevel = 3;
    for (bool rated : {true, false}) {
        engine::Prefs::SetInt(UIPopupRate::kRateKey, rated ? 1 : 0);
        DataManager::stagesAsset()->StageSelect(3);  // level 4: the game moved on after level 3
        LevelBus::Post(EventID::FinishLevel);
        Seconds(1);
        EXPECT_TRUE(ui->uiPopupVictory->gameObject()->activeSelf());
        EXPECT_EQ(ui->uiPopupRate->gameObject()->activeSelf(), !rated) << rated;
        ui->uiPopupVictory->Hide();
        Seconds(1);
    }
}

TEST_F(ScreensTest, ThreeStarsStoreTheRatingAndCloseWithoutAReview) {
    UIPopupRate* rate = Panel<UIPopupRate>("Rate");
    for (int i = 0; i < 5; ++i) {
        GameObject* star = GameObject::Create("Star", rate->gameObject()->transform());
        star->AddComponent<engine::RectTransform>();
        rate->stars.emplace_back(star->AddComponent<engine::UIImage>());
    }
    rate->spr = {{"ui/star_off"}, {"ui/star_on"}};
    rate->Show(nullptr);
    Seconds(1);
    rate->Rate(3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rate->stars[static_cast<size_t>(i)]->sprite.id,
                  i < 3 ? "ui/star_on" : "ui/star_off");
    EXPECT_EQ(engine::Prefs::GetInt(UIPopupRate::kRateKey), 1);
    Seconds(1.5);
    EXPECT_FALSE(rate->gameObject()->activeSelf());
}

TEST_F(ScreensTest, HintPopupShowsTheKeyOfTheHintNumber) {
    EXPECT_EQ(UIPopupHint::HintKey("Level_7", 0), "Hint_Level_7");
    EXPECT_EQ(UIPopupHint::HintKey("Level_7", 1), "Hint_Level_7_2");
    EXPECT_EQ(UIPopupHint::HintKey("Level_7", 2), "Hint_Level_7_3");
    auto* ui = Add<GameUIManager>("GameUI");
    UIPopupHint* hint = Panel<UIPopupHint>("Hint", false);
    hint->txtVictory =
        GameObject::Create("Text", hint->gameObject()->transform())->AddComponent<engine::Text>();
    ui->uiPopupHint = hint;
    AddDataManager();
    Frames(1);
    LevelBus::Post(EventID::HintTextContent, 2);
    EXPECT_EQ(hint->txtVictory->text, "The third hint");
    Localization::SetCurrentLanguage("German");
    Frames(2);
    EXPECT_EQ(hint->txtVictory->text, "Der dritte Tipp");
}

// The HUD with a hint button at the centre of the screen and a hand.
class HudTest : public ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        GameObject* go = GameObject::Create("Ingame", canvas->transform());
        go->AddComponent<engine::RectTransform>();
        hud = go->AddComponent<UIIngame>();
        hud->btnHintNotBrain = Button("HintAds", go);
        hud->btnSetting = Button("Setting", go);
        hud->btnNext = Button("Next", go);
        GameObject* hand = GameObject::Create("Hand", go->transform());
        hand->AddComponent<engine::RectTransform>();
        hand->AddComponent<engine::UIImage>();
        hud->hand = hand;
        AddDataManager();
        Frames(1);
    }
    // Where the hand's tip is, in world units.
    Vector2 HandAt() const {
        engine::Vector3 p = hud->hand->transform()->position();
        engine::Vector3 w = engine::Camera::main()->ScreenToWorldPoint({p.x, p.y, 0});
        return {w.x, w.y};
    }
    float HandAlpha() const { return hud->hand->GetComponent<engine::UIImage>()->color.a; }
    void ExpectHandAt(Vector2 expected, const char* when) const {
        Vector2 at = HandAt();
        EXPECT_NEAR(at.x, expected.x, 0.02f) << when;
        EXPECT_NEAR(at.y, expected.y, 0.02f) << when;
    }
    UIIngame* hud = nullptr;
};

TEST_F(HudTest, TutorialHandMovesLiftsReappearsAndLoops) {
    const Vector2 off = UIIngame::kTutorialOffset;
    const Vector2 a{-1, 0}, b{1, 0}, c{0, 2}, d{0, -2};
    std::vector<Vector2> path{a, b, {0, 0}, c, d, {0, 0}};
    EventRecorder events({EventID::ShowHint});
    LevelBus::Post(EventID::ShowTutorial, &path);
    EXPECT_EQ(events.posts().size(), 1u);
    EXPECT_EQ(events.posts()[0].payload, "false");
    EXPECT_FALSE(hud->isHintRemain);
    ExpectHandAt(a + off, "start");
    EXPECT_TRUE(hud->hand->activeSelf());
    // Each move takes 0.8 s (eased, so only its ends are checked exactly).
    Seconds(0.4);
    EXPECT_GT(HandAt().x, a.x + off.x + 0.1f);
    EXPECT_LT(HandAt().x, b.x + off.x - 0.01f);
    Seconds(0.42);
    ExpectHandAt(c + off, "lifted at b and put down at c");
    Seconds(0.7);
    ExpectHandAt(c + off, "resting at c");
    EXPECT_FLOAT_EQ(HandAlpha(), 1);
    Seconds(0.5);
    EXPECT_LT(HandAt().y, c.y + off.y - 0.5f);  // on its way to d
    EXPECT_GT(HandAt().y, d.y + off.y + 0.05f);
    Seconds(0.35);
    ExpectHandAt(d + off, "at d");
    Seconds(0.85);
    ExpectHandAt(a + off, "faded out at d, back at a");
    EXPECT_LT(HandAlpha(), 1);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(HandAlpha(), 1);
    Seconds(0.4);
    EXPECT_GT(HandAt().x, a.x + off.x + 0.1f);  // the loop starts over: a to b again
    EXPECT_NEAR(HandAt().y, a.y + off.y, 0.02f);
}

TEST_F(HudTest, TitleNamesTheLevelInThePlayersLanguage) {
    hud->txtCurrentLevel =
        GameObject::Create("Title", hud->gameObject()->transform())->AddComponent<engine::Text>();
    DataManager::stagesAsset()->StageSelect(2);
    LevelBus::Post(EventID::InitLevel);
    EXPECT_EQ(hud->txtCurrentLevel->text, "LEVEL 3");
    Localization::SetCurrentLanguage("German");
    EXPECT_EQ(hud->txtCurrentLevel->text, "STUFE 3");
}

TEST_F(HudTest, NoTutorialOnceTheWinAnimationHasStarted) {
    LevelBus::Post(EventID::OnWaitWin);
    std::vector<Vector2> path{{0, 0}, {1, 1}};
    LevelBus::Post(EventID::ShowTutorial, &path);
    EXPECT_FALSE(hud->hand->activeSelf());
    EXPECT_FALSE(hud->btnHintNotBrain->gameObject()->activeSelf());
}

TEST_F(HudTest, SuggestionHandGoesAwayAfterFiveSecondsEvenIfReplaced) {
    LevelBus::Post(EventID::SuggestTouchHint);
    EXPECT_TRUE(hud->hand->activeSelf());
    Seconds(2);
    std::vector<Vector2> path{{-1, 0}, {1, 0}};
    LevelBus::Post(EventID::ShowTutorial, &path);
    Seconds(2.9);
    EXPECT_TRUE(hud->hand->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(hud->hand->activeSelf());
}

TEST_F(HudTest, SettingsDuringTheWinAnimationOnlyClick) {
    EventRecorder events({EventID::ShowSetting});
    LevelBus::Post(EventID::OnWaitWin);
    hud->btnSetting->Press();
    EXPECT_EQ(events.Count(EventID::ShowSetting), 0);
    LevelBus::Post(EventID::InitLevel);
    hud->btnSetting->Press();
    EXPECT_EQ(events.Count(EventID::ShowSetting), 1);
}

class VictoryTest : public ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        victory = Panel<UIPopupVictory>("Victory", false);
        victory->btnNext = Button("Next", victory->gameObject());
        victory->txtVictory = GameObject::Create("Text", victory->gameObject()->transform())
                                  ->AddComponent<engine::Text>();
        GameObject* label =
            GameObject::Create("Label", victory->btnNext->gameObject()->transform());
        nextLabel = label->AddComponent<engine::Text>();
        label->AddComponent<LocalizationText>()->localizationID = "Next";
        AddDataManager(3);
        Frames(1);
        level = GameObject::Create("Level")->AddComponent<Level>();
    }
    UIPopupVictory* victory = nullptr;
    engine::Text* nextLabel = nullptr;
    Level* level = nullptr;
};

TEST_F(VictoryTest, WinTextFollowsALanguageChangeAndNextStartsTheLevel) {
    level->index = 1;
    victory->Show(level);
    Frames(2);
    EXPECT_EQ(victory->txtVictory->text, "Well played!");
    Localization::SetCurrentLanguage("German");
    EXPECT_EQ(victory->txtVictory->text, "Gut gespielt!");
    EventRecorder events({EventID::InitLevel, EventID::ShowListLevel});
    victory->btnNext->Press();
    EXPECT_EQ(events.Names(), "InitLevel");
}

TEST_F(VictoryTest, AfterTheLastLevelItSaysAllIsDoneAndOpensTheLevelGrid) {
    level->index = 2;  // the last of three
    victory->Show(level);
    Frames(2);
    EXPECT_TRUE(victory->allLevelsDone());
    EXPECT_EQ(victory->txtVictory->text, "Every level is done!");
    EXPECT_EQ(nextLabel->text, "All levels") << "the button says it opens the level grid";
    EventRecorder events({EventID::InitLevel, EventID::ShowListLevel});
    victory->btnNext->Press();
    EXPECT_EQ(events.Names(), "ShowListLevel");

    Seconds(1);
    level->index = 0;  // a replayed earlier level: the button starts the next one again
    victory->Show(level);
    Frames(2);
    EXPECT_EQ(nextLabel->text, "Next");
}

}  // namespace
