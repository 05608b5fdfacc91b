// The assembled game past its first level, as a player meets it: the rating popup after the
// configured level, a chosen language that outlives a killed run, a pick on the level map, a
// tap on the interface of a drawing level, an option level's character after a losing pick, the
// texts of the HUD, settings and language list, the testers' debug popup, and the end of the game.
#include <fstream>
#include <sstream>

#include "PlayerSession.h"
#include "app/Solution.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/render/Text.h"
#include "engine/sdk/SdkPanels.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Camera.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/puzzles/Button2D.h"
#include "game/puzzles/LevelCreativeOne.h"
#include "game/ui/LanguageObj.h"
#include "game/ui/UIListLevelMap.h"
#include "game/ui/UIPopupLanguage.h"

namespace session_testing {
namespace {

engine::Vector2 WorldToScreen(engine::Vector2 w) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

// A full-screen advertisement that is up is watched to its end and closed with its button.
void CloseAds(PlayerSession& game) {
    while (engine::sdk::AdOverlayView* ad = engine::sdk::AdOverlayView::Current()) {
        ASSERT_TRUE(game.WaitUntil(
            [] {
                auto* up = engine::sdk::AdOverlayView::Current();
                return !up || up->closeVisible();
            },
            40.0));
        if (engine::sdk::AdOverlayView::Current() != ad) continue;
        ASSERT_TRUE(game.Tap("AdOverlay/Close"));
        game.Frames(2);
    }
}

// Runs `seconds`, closing whatever advertisement comes up meanwhile.
void AdvanceClosingAds(PlayerSession& game, double seconds) {
    const double end = game.world().unscaledTime() + seconds;
    while (game.world().unscaledTime() < end) {
        game.Frames(1);
        CloseAds(game);
    }
}

// Waits until `path` has come in, closing advertisements on the way.
::testing::AssertionResult ShownPastAds(PlayerSession& game, const std::string& path,
                                        double seconds) {
    const double end = game.world().unscaledTime() + seconds;
    while (game.world().unscaledTime() < end) {
        CloseAds(game);
        if (game.WaitShown(path, 0.05) && !engine::sdk::AdOverlayView::Current())
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << " did not show within " << seconds << " s";
}

// The splash goes, the daily reward a first start opens is closed, the first level is in view.
void ReachFirstLevel(PlayerSession& game) {
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Active("UI/Splash"); }, 15.0));
    if (ShownPastAds(game, "UI/Daily/Card/Close", 3.0)) {
        ASSERT_TRUE(game.Tap("UI/Daily/Card/Close"));
    }
    AdvanceClosingAds(game, 1.0);
}

// Plays a stage's recorded solution through the pointer, as the autoplay runner does.
void PlaySolution(PlayerSession& game, const std::string& stage) {
    std::ifstream in(app::SolutionPath(stage));
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<app::Solution> solution = app::ParseSolution(json, error);
    ASSERT_TRUE(solution) << stage << ": " << error;
    using Kind = app::SolutionAction::Kind;
    for (const app::SolutionAction& a : solution->actions) {
        std::vector<engine::Vector2> points;
        // A hold or a drag may start at a named object (a HUD element the level uses).
        if (!a.object.empty() && a.kind != Kind::Press) {
            const std::optional<engine::Vector2> at = game.ScreenPoint(a.object);
            ASSERT_TRUE(at) << stage << ": no object " << a.object;
            points.push_back(*at);
        }
        for (engine::Vector2 p : a.points)
            points.push_back(a.screen ? p : WorldToScreen(p));
        switch (a.kind) {
            case Kind::Wait:
                game.Advance(a.seconds);
                break;
            case Kind::Tap:
                game.TapAt(points.front());
                break;
            case Kind::Press: {
                // A HUD element that the level uses as a piece hands the press to the world.
                const std::optional<engine::Vector2> at = game.ScreenPoint(a.object);
                ASSERT_TRUE(at) << stage << ": no object " << a.object;
                game.TapAt(*at);
                break;
            }
            case Kind::Hold:
                engine::InputFeed::PointerDown(points.front());
                game.Advance(a.seconds);
                engine::InputFeed::PointerUp(points.front());
                game.Frames(1);
                break;
            case Kind::Drag: {
                double total = 0;
                for (size_t i = 1; i < points.size(); ++i)
                    total += engine::Vector2::Distance(points[i - 1], points[i]);
                engine::InputFeed::PointerDown(points.front());
                const double start = game.world().unscaledTime();
                for (double t = 0; t < 1.0;) {
                    game.Frames(1);
                    t = a.seconds > 0 ? (game.world().unscaledTime() - start) / a.seconds : 1.0;
                    engine::InputFeed::PointerMove(
                        app::PointAlongPath(points, std::min(1.0, t) * total));
                }
                engine::InputFeed::PointerUp(points.back());
                game.Frames(1);
                break;
            }
        }
    }
}

// A player who has come as far as stage `index`: every stage up to it open, that one current.
void ContinueAt(PlayerSession& game, int index) {
    StagesAsset* stages = DataManager::stagesAsset();
    ASSERT_TRUE(stages);
    for (int i = 0; i <= index; ++i)
        stages->StageStatus(i)->isUnlocked = true;
    const std::string name = stages->StageSelect(index)->name;
    LevelBus::Post(EventID::InitLevel);
    ASSERT_TRUE(game.WaitUntil([&] { return game.Active(name); }, 5.0)) << name;
    AdvanceClosingAds(game, 0.5);
}

// Counts the strokes and answers the level receives, and the wrong-answer crosses.
class AnswerCounter {
  public:
    AnswerCounter()
        : onAnswer_(EventHandler::Function(this, [this](const EventParam&) { ++answers; })),
          onWarning_(EventHandler::Function(this, [this](const EventParam& p) {
              if (p.AsBool(false)) ++wrong;
          })) {
        LevelBus::On(EventID::OnCheckLevelPass, onAnswer_);
        LevelBus::On(EventID::IngameWarning, onWarning_);
    }
    ~AnswerCounter() {
        LevelBus::Off(EventID::OnCheckLevelPass, onAnswer_);
        LevelBus::Off(EventID::IngameWarning, onWarning_);
    }
    int answers = 0, wrong = 0;

  private:
    EventHandler onAnswer_, onWarning_;
};

using Journey = PlayerSessionTest;

// --- the rating popup

struct RatingCase {
    int stars;
    bool reviewSheet;
};

void PrintTo(const RatingCase& c, std::ostream* os) {
    *os << c.stars << " stars";
}

class RatingJourney : public ::testing::TestWithParam<RatingCase> {
  protected:
    engine::testing::TempFolder data;
};

TEST_P(RatingJourney, ThePopupFollowsTheConfiguredLevelAndOnlyFiveStarsOpenTheReview) {
    engine::testing::WriteText(data.path() / "remote_config.json", R"({"rating_config": 1})");
    PlayerSession game(data.path());
    ReachFirstLevel(game);
    ASSERT_EQ(DataManager::gameConfig()->showRateLevel, 3);
    for (const char* stage : {"Level_1", "Level_2", "Level_3"}) {
        SCOPED_TRACE(stage);
        PlaySolution(game, stage);
        ASSERT_TRUE(ShownPastAds(game, "UI/Victory/Card/Next", 8.0));
        if (std::string(stage) == "Level_3") break;
        EXPECT_FALSE(game.Active("UI/Rate")) << "too early";
        ASSERT_TRUE(game.Tap("UI/Victory/Card/Next"));
        AdvanceClosingAds(game, 1.0);
    }
    // After the third level's win the rating popup comes in over the victory popup.
    ASSERT_TRUE(ShownPastAds(game, "UI/Rate/Card/Star5", 8.0));
    const RatingCase c = GetParam();
    ASSERT_TRUE(game.Tap("UI/Rate/Card/Star" + std::to_string(c.stars)));
    game.Advance(2.0);
    EXPECT_EQ(engine::sdk::ReviewSheetVisible(), c.reviewSheet);
    EXPECT_FALSE(game.Active("UI/Rate"));
    EXPECT_EQ(engine::Prefs::GetInt("rate"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stars, RatingJourney,
                         ::testing::Values(RatingCase{5, true}, RatingCase{4, false}));

// --- language, texts and the debug entry

// The entry of `language` in the language list.
LanguageObj* LanguageEntry(PlayerSession& game, const std::string& language) {
    engine::GameObject* list = game.Find("UI/Language");
    for (const engine::Ref<LanguageObj>& e : list->GetComponent<UIPopupLanguage>()->languageObjs)
        if (e && e->stringLanguage == language) return e.get();
    return nullptr;
}

TEST_F(Journey, ALanguageChosenInTheSettingsOutlivesAKilledRunAndNamesEveryLanguageRight) {
    ReachFirstLevel(*game);
    EXPECT_EQ(game->TextOf("UI/Ingame/Top/Title"), "LEVEL 1");
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Setting"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Setting/Card", 3.0));
    EXPECT_EQ(game->TextOf("UI/Setting/Card/Version"), "v" + engine::Application::version());
    EXPECT_FALSE(game->Active("UI/Setting/Card/Debug")) << "players never see the debug entry";
    ASSERT_TRUE(game->Tap("UI/Setting/Card/Language"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Language/Card", 3.0));
    LanguageObj* turkish = LanguageEntry(*game, "Turkish");
    ASSERT_TRUE(turkish);
    ASSERT_TRUE(game->Tap(turkish->btn->gameObject()));
    game->Frames(2);
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Turkish");
    EXPECT_EQ(game->TextOf("UI/Ingame/Top/Title"), "1. BÖLÜM");
    // Each language under its own name in its own capitals, even on a Turkish screen.
    for (const auto& [language, label] : std::vector<std::pair<std::string, std::string>>{
             {"English", "ENGLISH"}, {"French", "FRANÇAIS"}, {"Turkish", "TÜRKÇE"}}) {
        LanguageObj* entry = LanguageEntry(*game, language);
        ASSERT_TRUE(entry && entry->txt) << language;
        EXPECT_EQ(entry->txt->text, label) << language;
    }
    // No name is broken inside a word: at the size the label settles on, each word has a line.
    for (const engine::Ref<LanguageObj>& entry :
         game->Find("UI/Language")->GetComponent<UIPopupLanguage>()->languageObjs) {
        const engine::Text& label = *entry->txt;
        std::istringstream words(label.text);
        for (std::string word; words >> word;)
            EXPECT_LE(engine::FontService::MeasureText(word, label.EffectiveFontSize(), 0).x,
                      label.rectTransform()->rect().width + 0.5f)
                << entry->stringLanguage << ": " << word;
    }

    game->Restart(/*quitSave=*/false);  // the run is killed: nothing is written at quit
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active("Level_1"); }, 10.0));
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Turkish");
    EXPECT_EQ(game->TextOf("UI/Ingame/Top/Title"), "1. BÖLÜM");
}

class DebugJourney : public PlayerSessionTest {
  protected:
    std::vector<std::string> Flags() const override { return {"--debug"}; }
};

TEST_F(DebugJourney, ATestBuildOpensTheDebugPopupFromTheSettingsAndKeepsItsValues) {
    ReachFirstLevel(*game);
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Setting"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Setting/Card/Debug", 3.0));
    ASSERT_TRUE(game->Tap("UI/Setting/Card/Debug"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Debug/Card", 3.0));
    EXPECT_EQ(game->TextOf("UI/Debug/Card/InterRow/Value"), "0");
    ASSERT_TRUE(game->Tap("UI/Debug/Card/InterRow/Plus"));
    ASSERT_TRUE(game->Tap("UI/Debug/Card/InterRow/Plus"));
    ASSERT_TRUE(game->Tap("UI/Debug/Card/InterRow/Plus"));
    ASSERT_TRUE(game->Tap("UI/Debug/Card/InterRow/Minus"));
    EXPECT_EQ(game->TextOf("UI/Debug/Card/InterRow/Value"), "1");
    ASSERT_TRUE(game->Tap("UI/Debug/Card/Save"));
    game->Advance(1.0);
    EXPECT_FALSE(game->Active("UI/Debug"));

    game->Restart(/*quitSave=*/false);
    ReachFirstLevel(*game);
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Setting"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Setting/Card/Debug", 3.0));
    ASSERT_TRUE(game->Tap("UI/Setting/Card/Debug"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Debug/Card", 3.0));
    EXPECT_EQ(game->TextOf("UI/Debug/Card/InterRow/Value"), "1");
    EXPECT_EQ(game->TextOf("UI/Debug/Card/MaxRow/Value"), "0");
}

// --- the level map

TEST_F(Journey, APickOnTheMapClosesTheMapAndTheListAndStartsTheLevel) {
    ReachFirstLevel(*game);
    PlaySolution(*game, "Level_1");
    ASSERT_TRUE(ShownPastAds(*game, "UI/Victory/Card/Next", 8.0));
    ASSERT_TRUE(game->Tap("UI/Victory/Card/Next"));
    AdvanceClosingAds(*game, 1.0);

    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Levels"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/ListLevel/Header/Map", 3.0));
    ASSERT_TRUE(game->Tap("UI/ListLevel/Header/Map"));
    ASSERT_TRUE(ShownPastAds(*game, "UI/Map/Scroll", 3.0));
    game->Advance(0.5);  // the map scrolls to the current level
    auto* map = game->Find("UI/Map")->GetComponent<UIListLevelMap>();
    ASSERT_GE(map->uILevels.size(), 2u);
    const int since = game->LogCount("INIT Level_1");
    ASSERT_TRUE(game->Tap(map->uILevels[0]->btn->gameObject()));
    game->Advance(1.0);
    EXPECT_FALSE(game->Active("UI/Map"));
    EXPECT_FALSE(game->Active("UI/ListLevel"));
    EXPECT_EQ(game->LogCount("INIT Level_1"), since + 1);
    // The level is in view and takes the answer again.
    PlaySolution(*game, "Level_1");
    EXPECT_TRUE(ShownPastAds(*game, "UI/Victory/Card/Next", 8.0));
}

// --- a drawing level

TEST_F(Journey, OnADrawingLevelTheBulbAndTheHintPopupAreNoStrokes) {
    ReachFirstLevel(*game);
    ContinueAt(*game, 11);  // Level_12: draw a line
    AnswerCounter counter;
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Hint"));
    game->Frames(5);
    EXPECT_EQ(counter.answers, 0);
    EXPECT_EQ(counter.wrong, 0);
    EXPECT_FALSE(game->Active("WrongEffect"));
    // The hint paid by the video, then its popup closed with its button: still no answer.
    AdvanceClosingAds(*game, 1.0);
    if (ShownPastAds(*game, "UI/HintPopup/Card", 10.0)) {
        engine::GameObject* popup = game->Find("UI/HintPopup/Card");
        engine::Button* close = popup->GetComponentInChildren<engine::Button>();
        ASSERT_TRUE(close);
        ASSERT_TRUE(game->Tap(close->gameObject()));
        game->Advance(1.0);
    }
    EXPECT_EQ(counter.answers, 0);
    EXPECT_EQ(counter.wrong, 0);
    EXPECT_FALSE(game->Active("WrongEffect"));
    // A stroke drawn in the level still answers it.
    PlaySolution(*game, "Level_12");
    EXPECT_EQ(counter.answers, 1);
    EXPECT_TRUE(ShownPastAds(*game, "UI/Victory/Card/Next", 8.0));
}

// --- option levels

// An option control (a 2D button wired to ChoseOption) whose option does not win the level.
engine::GameObject* LosingOption(engine::GameObject* root, const LevelCreativeOne& level) {
    if (!root) return nullptr;
    for (Button2D* b : root->GetComponentsInChildren<Button2D>())
        for (const engine::PersistentCall& call : b->action.calls)
            if (call.method == "ChoseOption" &&
                call.argument != std::to_string(level.winningOption))
                return b->gameObject();
    return nullptr;
}

TEST_F(Journey, AfterALosingPickEveryOptionLevelsCharacterIsBackInItsRestingLoop) {
    ReachFirstLevel(*game);
    for (const auto& [index, stage] : std::vector<std::pair<int, std::string>>{{10, "Level_11"},
                                                                               {13, "Level_14"},
                                                                               {20, "Level_21"},
                                                                               {31, "Level_32"},
                                                                               {36, "Level_37"},
                                                                               {38, "Level_39"}}) {
        SCOPED_TRACE(stage);
        ContinueAt(*game, index);
        auto* level = game->Find(stage)->GetComponent<LevelCreativeOne>();
        ASSERT_TRUE(level && level->optionAnimMain);
        // A pick that loses: an option control of the level other than its right answer.
        engine::GameObject* losing = LosingOption(game->Find(stage), *level);
        ASSERT_TRUE(losing);
        ASSERT_TRUE(game->Tap(losing));
        ASSERT_TRUE(level->isDisplay) << "the pick was not taken";
        ASSERT_TRUE(game->WaitUntil([&] { return !level->isDisplay; }, 10.0));
        ASSERT_FALSE(game->Active("UI/Victory")) << "the pick won";
        game->Advance(1.0);
        const engine::TrackEntry* rest = level->optionAnimMain->skeleton().current();
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->animationName, "idle");
        EXPECT_TRUE(rest->loop);
    }
}

// --- the end of the game

TEST_F(Journey, AfterTheLastLevelTheVictoryButtonSaysItOpensTheLevelListAndDoes) {
    ReachFirstLevel(*game);
    const int last = static_cast<int>(DataManager::stagesAsset()->list.size()) - 1;
    ContinueAt(*game, last);
    // The title names the stage's own level number, which may run ahead of its place in the list.
    EXPECT_EQ(game->TextOf("UI/Ingame/Top/Title"),
              "LEVEL " + std::to_string(DataManager::stagesAsset()->StageStatus(last)->level));
    PlaySolution(*game, DataManager::stagesAsset()->StageStatus(last)->name);
    ASSERT_TRUE(ShownPastAds(*game, "UI/Victory/Card/Next", 8.0));
    EXPECT_EQ(game->TextOf("UI/Victory/Card/Next/Label"), "ALL LEVELS");
    EXPECT_EQ(game->TextOf("UI/Victory/Card/Text"), engine::Localization::Translate("AllDone"));
    ASSERT_TRUE(game->Tap("UI/Victory/Card/Next"));
    EXPECT_TRUE(ShownPastAds(*game, "UI/ListLevel/Header", 3.0));
    EXPECT_FALSE(game->Active("UI/Victory"));
}

}  // namespace
}  // namespace session_testing
