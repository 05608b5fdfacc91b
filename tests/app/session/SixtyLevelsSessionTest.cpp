// The assembled game with a catalogue of sixty stages: winning the 59th unlocks the last one, the
// level grid and the level map both hold all sixty, scroll through them under the finger, and
// start the last level when its button is pressed.
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "PlayerSession.h"
#include "engine/core/Content.h"
#include "engine/input/Input.h"
#include "engine/ui/RecyclingGridView.h"
#include "engine/ui/ScrollRect.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/ui/UILevel.h"
#include "game/ui/UILevelMap.h"
#include "game/ui/UIListLevelMap.h"

namespace session_testing {
namespace {

namespace fs = std::filesystem;

constexpr int kStages = 60;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A copy of the shipped content whose catalogue runs to Level_60. Stages the shipped catalogue
// does not have yet are copies of Level_1 under their own name (template, solution and texts),
// so the test plays the real catalogue once it is that long.
class SixtyStageContent {
  public:
    SixtyStageContent() : root_(folder_ / "content") {
        fs::copy(engine::Content::Root(), root_, fs::copy_options::recursive);
        // Stages land out of order, so the shipped catalogue may have gaps: each missing level
        // gets a copy, and the list is rebuilt in level order with its indexes following it.
        nlohmann::json stages = nlohmann::json::parse(Read(root_ / "data/Stages.json"));
        std::map<int, nlohmann::json> byLevel;
        for (const nlohmann::json& s : stages["list"])
            byLevel[s["level"].get<int>()] = s;
        std::string texts = "Key" + Header() + "\n";
        for (int level = 1; level <= kStages; ++level) {
            if (byLevel.contains(level)) continue;
            const std::string name = "Level_" + std::to_string(level);
            Write("levels/" + name + ".json",
                  ReplaceAll(Read(root_ / "levels/Level_1.json"), "\"Level_1", "\"" + name));
            Write("levels/" + name + ".solution.json",
                  ReplaceAll(Read(root_ / "levels/Level_1.solution.json"), "Level_1", name));
            byLevel[level] = {{"name", name},         {"id", name},       {"level", level},
                              {"unlockType", "Star"}, {"unlockPrice", 1}, {"isUnlocked", false}};
            for (const char* key : {"Text_", "Hint_", "Win_"})
                texts += key + name + Cells(key) + "\n";
        }
        stages["list"] = nlohmann::json::array();
        for (auto& [level, s] : byLevel) {
            s["index"] = static_cast<int>(stages["list"].size());
            stages["list"].push_back(s);
        }
        Write("data/Stages.json", stages.dump(2));
        Write("Localization/Levels_fixture.csv", texts);
        engine::Content::SetRoot(root_);
    }
    ~SixtyStageContent() { engine::Content::SetRoot({}); }
    SixtyStageContent(const SixtyStageContent&) = delete;
    SixtyStageContent& operator=(const SixtyStageContent&) = delete;

  private:
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    // The language columns of the level tables and Level_1's cells for a key.
    std::string Header() {
        std::istringstream csv(Read(root_ / "Localization/Levels.csv"));
        std::string first;
        std::getline(csv, first);
        return first.substr(first.find(','));
    }
    std::string Cells(const std::string& key) {
        std::istringstream csv(Read(root_ / "Localization/Levels.csv"));
        for (std::string row; std::getline(csv, row);)
            if (row.starts_with(key + "Level_1,")) return row.substr(row.find(','));
        return {};
    }

    engine::testing::TempFolder folder_;
    fs::path root_;
};

class SixtyLevels : public ::testing::Test {
  protected:
    void SetUp() override { game = std::make_unique<PlayerSession>(data.path()); }
    void TearDown() override { game.reset(); }

    // Closes whatever full-screen advertisement is up, by its close button.
    void CloseAds() {
        for (int guard = 0; guard < 5 && game->Active("AdOverlay"); ++guard) {
            ASSERT_TRUE(game->WaitUntil([&] { return game->Active("AdOverlay/Close"); }, 40.0));
            ASSERT_TRUE(game->Tap("AdOverlay/Close"));
            game->Frames(2);
        }
    }
    // Waits up to 10 game seconds: a real stage's win scene can run a few seconds before the
    // victory popup.
    ::testing::AssertionResult Shown(const std::string& path) {
        for (int i = 0; i < 200; ++i) {
            CloseAds();
            if (game->WaitShown(path, 0.05) && !game->Active("AdOverlay"))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << path << " did not show";
    }
    // A finger drag across the screen, over `seconds`, then released.
    void Swipe(engine::Vector2 from, engine::Vector2 to, double seconds = 0.3) {
        engine::InputFeed::PointerDown(from);
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 1; f <= frames; ++f) {
            game->Frames(1);
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            engine::InputFeed::PointerMove(
                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        engine::InputFeed::PointerUp(to);
        game->Advance(1.0);  // the view comes to rest
    }

    SixtyStageContent content;  // before the session: the game loads this catalogue
    engine::testing::TempFolder data;
    std::unique_ptr<PlayerSession> game;
};

// The grid item of a stage, when the grid shows it.
UILevel* GridItem(engine::RecyclingGridView& grid, int index) {
    engine::GameObject* item = grid.ItemAt(index);
    return item && item->activeInHierarchy() ? item->GetComponent<UILevel>() : nullptr;
}

TEST_F(SixtyLevels, WinningLevel59UnlocksTheLastAndTheGridAndTheMapStartItUnderTheFinger) {
    ASSERT_TRUE(game->ReachFirstLevel());
    StagesAsset* stages = DataManager::stagesAsset();
    ASSERT_TRUE(stages);
    ASSERT_EQ(stages->list.size(), static_cast<size_t>(kStages));

    // A player who has come as far as the 59th stage wins it: the last stage opens. (Stages are
    // named when they are made, so the catalogue's order, not the name, says which is last.)
    const std::string before = stages->list[58].name, lastStage = stages->list[59].name;
    for (int i = 0; i <= 58; ++i)
        stages->StageStatus(i)->isUnlocked = true;
    stages->StageSelect(58);
    LevelBus::Post(EventID::InitLevel);
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active(before); }, 5.0));
    game->Advance(0.5);
    ASSERT_TRUE(game->PlaySolution(before));
    ASSERT_TRUE(Shown("UI/Victory/Card/Next"));
    EXPECT_TRUE(stages->StageStatus(59)->isUnlocked);
    EXPECT_EQ(DataManager::CurrentStage()->name, lastStage);
    ASSERT_TRUE(game->Tap("UI/Victory/Card/Next"));
    game->Advance(1.0);
    CloseAds();
    ASSERT_TRUE(game->WaitUntil([&] { return game->Active(lastStage); }, 5.0));

    // The grid holds sixty items and opens at the current, last one.
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Levels"));
    ASSERT_TRUE(Shown("UI/ListLevel/Scroll"));
    game->Advance(0.5);
    auto* grid = game->Find("UI/ListLevel/Scroll")->GetComponent<engine::RecyclingGridView>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->itemCount(), kStages);
    ASSERT_TRUE(GridItem(*grid, 59)) << "the grid does not open at the current level";
    EXPECT_EQ(GridItem(*grid, 59)->text->text, "60");
    EXPECT_TRUE(GridItem(*grid, 59)->btn->interactable);

    // Swiping down scrolls back to the first rows, swiping up to the last again.
    const engine::Vector2 mid = *game->ScreenPoint("UI/ListLevel/Scroll");
    const float reach = mid.y * 0.8f;
    for (int i = 0; i < 8 && !GridItem(*grid, 0); ++i)
        Swipe({mid.x, mid.y + reach / 2}, {mid.x, mid.y - reach / 2});  // content moves down
    ASSERT_TRUE(GridItem(*grid, 0)) << "the grid does not scroll to its first row";
    EXPECT_FALSE(GridItem(*grid, 59));
    for (int i = 0; i < 8 && !GridItem(*grid, 59); ++i)
        Swipe({mid.x, mid.y - reach / 2}, {mid.x, mid.y + reach / 2});
    ASSERT_TRUE(GridItem(*grid, 59)) << "the grid does not scroll to its last row";
    int since = game->LogCount("INIT " + lastStage);
    ASSERT_TRUE(game->Tap(GridItem(*grid, 59)->gameObject()));
    game->Advance(1.0);
    EXPECT_FALSE(game->Active("UI/ListLevel"));
    EXPECT_EQ(game->LogCount("INIT " + lastStage), since + 1);

    // The map: sixty numbered buttons, the marker over the last one, back to it after a scroll.
    ASSERT_TRUE(game->Tap("UI/Ingame/Top/Levels"));
    ASSERT_TRUE(Shown("UI/ListLevel/Header/Map"));
    ASSERT_TRUE(game->Tap("UI/ListLevel/Header/Map"));
    ASSERT_TRUE(Shown("UI/Map/Scroll"));
    game->Advance(0.5);
    auto* map = game->Find("UI/Map")->GetComponent<UIListLevelMap>();
    ASSERT_EQ(map->uILevels.size(), static_cast<size_t>(kStages));
    for (int i = 0; i < kStages; ++i) {
        UILevelMap* b = map->uILevels[static_cast<size_t>(i)].get();
        ASSERT_TRUE(b && b->gameObject()->activeInHierarchy()) << "stage " << i;
        EXPECT_EQ(b->index, i);
        EXPECT_EQ(b->text->text, std::to_string(i + 1));
        EXPECT_TRUE(b->btn->interactable) << "stage " << i;
    }
    UILevelMap* last = map->uILevels.back().get();
    EXPECT_EQ(map->direction->transform()->parent(), last->gameObject()->transform());

    // The last button is in view, under the finger, with its marker.
    EXPECT_NE(game->UiAt(*game->ScreenPoint(last->gameObject())).find("/Slots/"),
              std::string::npos);
    EXPECT_FALSE(game->Active("UI/Map/Direction"));

    const engine::Vector2 view = *game->ScreenPoint("UI/Map/Scroll");
    for (int i = 0; i < 3; ++i)  // towards the lower levels: the last one is at the top
        Swipe({view.x, view.y - view.y * 0.3f}, {view.x, view.y + view.y * 0.3f});
    ASSERT_TRUE(game->Active("UI/Map/Direction")) << "the marker is still in view";
    ASSERT_TRUE(game->Tap("UI/Map/Direction"));
    game->Advance(0.5);
    EXPECT_FALSE(game->Active("UI/Map/Direction"));
    since = game->LogCount("INIT " + lastStage);
    ASSERT_TRUE(game->Tap(last->btn->gameObject()));
    game->Advance(1.0);
    EXPECT_FALSE(game->Active("UI/Map"));
    EXPECT_EQ(game->LogCount("INIT " + lastStage), since + 1);
}

}  // namespace
}  // namespace session_testing
