// The data manager in a world: the game scene, first start, restart, merge of saved progress,
// damaged saves, resets and the loaded notification.
#include "game/data/DataManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "../../engine/storage/TempFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/data/FileExtend.h"
#include "game/data/GameDataCodec.h"

using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;
namespace fs = std::filesystem;

namespace {

class Listener : public engine::Behaviour {
  public:
    int loaded = 0;
    void Awake() override {
        DataManager::OnDataLoaded.Add(this, [this] { ++loaded; });
    }
};

StageData SavedStage(int level, bool unlocked, bool selected, int failCount = 0) {
    StageData s;
    s.level = level;
    s.name = s.id = "Level_" + std::to_string(level);
    s.isUnlocked = unlocked;
    s.isSelected = selected;
    s.failCount = failCount;
    return s;
}

class DataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(data.path());
        engine::Prefs::ResetForTests();
        world.emplace();
    }
    void TearDown() override {
        world.reset();
        engine::Prefs::ResetForTests();
        engine::DataFolder::Reset();
    }
    // A new world, as when the game is started again.
    void Restart() {
        world.reset();
        engine::Prefs::ResetForTests();
        world.emplace();
    }
    void LoadGameScene() {
        engine::LoadedScene scene =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
        ASSERT_TRUE(scene.ok()) << scene.error;
    }
    // A data manager with a catalogue of `stages` levels, only the first unlocked.
    static DataManager* MakeManager(int stages) {
        auto* dm = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::stagesAsset()->AddLevel(stages);
        DataManager::stagesAsset()->list[0].isUnlocked = true;
        return dm;
    }
    fs::path SavePath() const { return data / "GameData.gd"; }

    TempFolder data;
    std::optional<engine::World> world;
};

}  // namespace

TEST_F(DataManagerTest, GameSceneStartsAFreshPlayerAndSavesOnQuit) {
    LoadGameScene();
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    // The content assets are in from creation; the player data from the first frame.
    ASSERT_NE(DataManager::stagesAsset(), nullptr);
    const StagesAsset& catalogue = *DataManager::stagesAsset();
    // Level numbers and indexes follow the list; a stage keeps the name it was made under (a
    // stage added later may sit before one made earlier), and no two share one.
    ASSERT_GE(catalogue.list.size(), 3u);
    std::set<std::string> names;
    for (size_t i = 0; i < catalogue.list.size(); ++i) {
        const StageData& s = catalogue.list[i];
        EXPECT_EQ(s.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(s.name.starts_with("Level_")) << s.name;
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
        EXPECT_EQ(s.id, s.name);
        EXPECT_EQ(s.index, static_cast<int>(i));
        EXPECT_EQ(s.isUnlocked, i == 0);
    }
    EXPECT_EQ(DataManager::dailyRewardData()->lstRewardBrainPoint.size(), 7u);
    EXPECT_EQ(DataManager::gameConfig()->levelPlayToShowAds, 3);  // the scene's value, not 5
    EXPECT_EQ(DataManager::gameData(), nullptr);
    EXPECT_EQ(DataManager::userData(), nullptr);
    ASSERT_NE(world->FindObject("EventDispatcher"), nullptr);

    engine::LogCapture log;
    world->Step();
    EXPECT_EQ(listener->loaded, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[LoadData] Error GameData NOT found"));
    std::shared_ptr<UserData> user = DataManager::userData();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->brainPoint(), 0);
    EXPECT_FALSE(user->isRemovedAds());
    EXPECT_EQ(user->currentIndexReward(), 0);  // the daily reward offers its first slot at once
    EXPECT_EQ(DataManager::gameData()->typeMap, -1);
    ASSERT_NE(DataManager::CurrentStage(), nullptr);
    EXPECT_EQ(DataManager::CurrentStage()->name, "Level_1");
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FALSE(fs::exists(SavePath()));  // nothing is written until a save point

    world->Run(5);
    EXPECT_EQ(listener->loaded, 1);

    log.Clear();
    world->SendApplicationQuit();
    ASSERT_TRUE(fs::exists(SavePath()));
    EXPECT_TRUE(log.Contains("ConvertData in "));
    EXPECT_TRUE(log.Contains("[SaveData] Done: GameData\n" + SavePath().string()));
    EXPECT_TRUE(log.Contains("SaveData in "));
    std::unique_ptr<GameData> saved = FileExtend::LoadData("GameData");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->stages.size(), catalogue.list.size());  // every stage, locked or not
}

TEST_F(DataManagerTest, ProgressSurvivesARestart) {
    LoadGameScene();
    world->Step();
    StagesAsset& catalogue = *DataManager::stagesAsset();
    catalogue.list[1].isUnlocked = true;
    catalogue.list[1].winCount = 2;
    DataManager::SetCurrentStage(&catalogue.list[1]);
    DataManager::userData()->SetBrainPoint(50);
    DataManager::userData()->SetDayReceiveDailyReward("05/06/2025");
    DataManager::SetIsSetupRemoteConfig(true);
    world->SendApplicationQuit();

    Restart();
    LoadGameScene();
    engine::LogCapture log;
    world->Step();
    EXPECT_TRUE(log.Contains("[LoadData] Done: GameData"));
    EXPECT_TRUE(log.Contains("LoadData in "));
    EXPECT_TRUE(log.Contains("SELECTED ROW: 2"));
    ASSERT_NE(DataManager::CurrentStage(), nullptr);
    EXPECT_EQ(DataManager::CurrentStage()->name, "Level_2");
    const StagesAsset& back = *DataManager::stagesAsset();
    EXPECT_TRUE(back.list[1].isUnlocked);
    EXPECT_EQ(back.list[1].winCount, 2);
    EXPECT_FALSE(back.list[0].isSelected);
    EXPECT_FALSE(back.list[2].isUnlocked);
    EXPECT_EQ(DataManager::userData()->brainPoint(), 50);
    EXPECT_EQ(DataManager::userData()->dayReceiveDailyReward(), "05/06/2025");
    EXPECT_FALSE(DataManager::isSetupRemoteConfig());  // a run's flag, not saved

    log.Clear();
    world->SendApplicationQuit();  // replacing the file logs the date as well
    EXPECT_TRUE(log.Contains("[SaveData] Done: GameData "));
    EXPECT_FALSE(log.Contains("[SaveData] Done: GameData\n"));
}

TEST_F(DataManagerTest, LoadMergesOnlyWhatMatches) {
    struct Case {
        const char* what;
        std::vector<StageData> saved;
        int currentLevel;
        std::vector<bool> unlocked;  // per catalogue stage afterwards
    };
    const Case cases[] = {
        {"empty stage list keeps the shipped catalogue", {}, 1, {true, false, false, false, false}},
        {"unknown level numbers are skipped",
         {SavedStage(2, true, false), SavedStage(99, true, true)},
         1,
         {true, true, false, false, false}},
        {"the later of two selected stages is current",
         {SavedStage(2, true, true), SavedStage(4, true, true)},
         4,
         {true, true, false, true, false}},
        {"locked saved stages are skipped",
         {SavedStage(3, false, true, 9), SavedStage(5, false, false)},
         1,
         {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        GameData file;
        file.user->SetBrainPoint(77);
        file.stages = c.saved;
        file.typeMap = 5;
        file.isSetupRemoteConfig = true;
        FileExtend::SaveData("GameData", file);

        MakeManager(5);
        world->Step();
        EXPECT_EQ(DataManager::userData()->brainPoint(), 77);  // the user is restored
        ASSERT_NE(DataManager::CurrentStage(), nullptr);
        EXPECT_EQ(DataManager::CurrentStage()->level, c.currentLevel);
        const StagesAsset& catalogue = *DataManager::stagesAsset();
        for (size_t i = 0; i < c.unlocked.size(); ++i)
            EXPECT_EQ(catalogue.list[i].isUnlocked, c.unlocked[i]) << "stage " << i;
        int selected = 0;
        for (const StageData& s : catalogue.list)
            selected += s.isSelected;
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(catalogue.list[2].failCount, 0);  // a locked stage's counters stay out
        // The saved typeMap and remote-config flag are not taken over.
        EXPECT_EQ(DataManager::gameData()->typeMap, -1);
        EXPECT_FALSE(DataManager::gameData()->isSetupRemoteConfig);
    }
}

TEST_F(DataManagerTest, ASaveWithoutAUserKeepsTheFreshOne) {
    GameData file;
    file.user = nullptr;
    file.stages = {SavedStage(2, true, true)};
    FileExtend::SaveData("GameData", file);
    MakeManager(3);
    world->Step();
    ASSERT_NE(DataManager::userData(), nullptr);
    EXPECT_EQ(DataManager::userData()->currentIndexReward(), -1);
    EXPECT_EQ(DataManager::CurrentStage()->level, 2);
}

TEST_F(DataManagerTest, DamagedSaveGivesAFreshPlayerAndIsMovedAside) {
    GameData good;
    good.user->SetBrainPoint(500);
    std::vector<std::uint8_t> bytes = GameDataCodec::Encode(good);
    const std::string damaged(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() - 9));
    WriteText(SavePath(), damaged);

    MakeManager(3);
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    engine::LogCapture log;
    world->Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[LoadData]: Exception: GameData "));
    EXPECT_FALSE(log.Contains("LoadData in "));
    EXPECT_EQ(listener->loaded, 1);
    EXPECT_EQ(DataManager::userData()->brainPoint(), 0);
    EXPECT_EQ(DataManager::CurrentStage()->level, 1);
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(ReadText(data / "GameData.gd.bad"), damaged);

    DataManager::userData()->SetBrainPoint(3);
    DataManager::Instance()->Save();
    std::unique_ptr<GameData> back = FileExtend::LoadData("GameData");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->user->brainPoint(), 3);
    EXPECT_EQ(ReadText(data / "GameData.gd.bad"), damaged);
}

TEST_F(DataManagerTest, SaveBeforeLoadWritesNothing) {
    DataManager* dm = MakeManager(2);
    engine::LogCapture log;
    dm->Save();
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataManagerTest, ResetDataRestoresTheCatalogueAndClearsFiles) {
    DataManager* dm = MakeManager(4);
    world->Step();
    DataManager::stagesAsset()->list[2].isUnlocked = true;
    DataManager::stagesAsset()->StageSelect(2);
    dm->Save();
    engine::Prefs::SetInt("rate", 1);
    ASSERT_TRUE(fs::exists(SavePath()));

    engine::LogCapture log;
    dm->ResetData();
    EXPECT_TRUE(log.Contains("Reset Level "));
    EXPECT_TRUE(log.Contains("Reset game data"));
    EXPECT_TRUE(log.Contains("Reset and Update data to BUILD!!!"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Please update"));
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_FALSE(engine::Prefs::HasKey("rate"));
    EXPECT_FALSE(DataManager::stagesAsset()->list[2].isUnlocked);
    EXPECT_EQ(DataManager::CurrentStage()->level, 1);
}

TEST_F(DataManagerTest, ASecondDataManagerGivesWayToTheFirst) {
    DataManager* first = MakeManager(2);
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    engine::GameObject::Create("Other")->AddComponent<DataManager>();
    EXPECT_EQ(DataManager::Instance(), first);
    world->Run(2);
    EXPECT_EQ(listener->loaded, 1);
    EXPECT_EQ(DataManager::Instance(), first);
}

TEST_F(DataManagerTest, DestroyedSubscribersAreNotNotified) {
    MakeManager(2);
    auto* stays = engine::GameObject::Create("Stays")->AddComponent<Listener>();
    engine::GameObject* leaving = engine::GameObject::Create("Leaving");
    leaving->AddComponent<Listener>();
    engine::DestroyImmediate(leaving);
    world->Step();  // would touch freed memory under the sanitizers if it were called
    EXPECT_EQ(stays->loaded, 1);
}

TEST_F(DataManagerTest, MissingOrMalformedAssetsAreLoggedAndLeaveDefaults) {
    TempFolder content;
    const fs::path savedRoot = engine::Content::Root();
    engine::Content::SetRoot(content.path());
    fs::create_directories(content / "data");
    WriteText(content / "data" / "Stages.json",
              R"({"list": [{"name": "Level_1", "level": "one"}]})");
    WriteText(content / "data" / "Config.json", "{ not json");
    engine::LogCapture log;
    engine::LoadedScene scene = engine::LoadSceneFromString(
        R"({"objects": [{"name": "DataManager", "components": [{"type": "DataManager",
            "stagesAsset": "data/Stages", "dailyRewardData": "data/NoSuch",
            "gameConfig": "data/Config"}]}]})",
        "test scene");
    engine::Content::SetRoot(savedRoot);
    ASSERT_TRUE(scene.ok()) << scene.error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/Stages.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/NoSuch.json"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "data/Config.json"));
    EXPECT_TRUE(DataManager::stagesAsset()->list.empty());
    EXPECT_TRUE(DataManager::dailyRewardData()->lstRewardBrainPoint.empty());
    EXPECT_EQ(DataManager::gameConfig()->levelPlayToShowAds, 5);  // construction default

    world->Step();  // loads a fresh player all the same
    EXPECT_NE(DataManager::userData(), nullptr);
    EXPECT_EQ(DataManager::CurrentStage(), nullptr);
    world->SendApplicationQuit();  // without a catalogue a save would have no stages at all
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SaveData] not saved"));
}

// A 39-level player whose catalogue fails to load in some way: the save file comes through the
// run byte for byte, and the log says why nothing was saved.
TEST_F(DataManagerTest, ACatalogueThatFailsNeverCostsTheSave) {
    GameData file;
    file.user->SetBrainPoint(40);
    for (int level = 1; level <= 39; ++level)
        file.stages.push_back(SavedStage(level, true, level == 39));
    const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(file);
    const std::string progress(bytes.begin(), bytes.end());

    struct Case {
        const char* what;
        const char* id;
        std::optional<std::string> text;  // none: no file
    };
    const Case cases[] = {
        {"missing", "data/Stages", std::nullopt},
        {"empty file", "data/Stages", ""},
        {"malformed", "data/Stages", "{\"list\": ["},
        {"not UTF-8", "data/Stages", "{\"list\": [{\"name\": \"Level_\xff\", \"level\": 1}]}"},
        {"wrong types", "data/Stages", R"({"list": {"level": 1}})"},
        {"no stage", "data/Stages", R"({"list": []})"},
        {"unsafe id", "../Stages", R"({"list": [{"name": "Level_1", "level": 1}]})"},
    };
    const fs::path savedRoot = engine::Content::Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        TempFolder content;
        fs::create_directories(content / "data");
        if (c.text) WriteText(content / "data" / "Stages.json", *c.text);
        WriteText(SavePath(), progress);
        engine::Content::SetRoot(content.path());
        engine::LogCapture log;
        engine::LoadedScene scene = engine::LoadSceneFromString(
            std::string(R"({"objects": [{"name": "DataManager", "components": [{"type":
                "DataManager", "stagesAsset": ")") +
                c.id + R"("}]}]})",
            "test scene");
        engine::Content::SetRoot(savedRoot);
        ASSERT_TRUE(scene.ok()) << scene.error;
        EXPECT_FALSE(DataManager::Instance()->savesEnabled());
        world->Step();
        EXPECT_EQ(DataManager::userData()->brainPoint(), 40);  // the player is still there
        DataManager::userData()->SetBrainPoint(41);
        DataManager::Instance()->Save();
        world->SendApplicationQuit();
        EXPECT_EQ(ReadText(SavePath()), progress);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "progress is not saved in this run"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SaveData] not saved"));
        EXPECT_FALSE(log.Contains("[SaveData] Done"));
    }
}

// A catalogue that lists fewer stages than the player has reached keeps the others in the save
// as they were, so the full catalogue brings the player back where they left.
TEST_F(DataManagerTest, AShorterCatalogueKeepsTheStagesItDoesNotList) {
    GameData file;
    for (int level = 1; level <= 39; ++level) {
        StageData s = SavedStage(level, true, level == 39, level);
        s.winCount = level;
        file.stages.push_back(s);
    }
    file.stages.push_back(SavedStage(40, false, false));
    FileExtend::SaveData("GameData", file);

    MakeManager(10);
    world->Step();
    EXPECT_EQ(DataManager::CurrentStage()->level, 1);  // level 39 is not in this catalogue
    DataManager::stagesAsset()->list[3].winCount = 7;  // progress made in this run is kept
    world->SendApplicationQuit();

    std::unique_ptr<GameData> saved = FileExtend::LoadData("GameData");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->stages.size(), 40u);
    EXPECT_EQ(saved->stages[3].winCount, 7);
    for (int level = 11; level <= 40; ++level) {
        const StageData& s = saved->stages[static_cast<size_t>(level - 1)];
        EXPECT_EQ(s.level, level);
        EXPECT_EQ(s.isUnlocked, level <= 39);
        EXPECT_EQ(s.isSelected, level == 39);
        EXPECT_EQ(s.failCount, level <= 39 ? level : 0);
        EXPECT_EQ(s.winCount, level <= 39 ? level : 0);
        EXPECT_EQ(s.name, "Level_" + std::to_string(level));
    }

    Restart();
    MakeManager(40);
    world->Step();
    ASSERT_NE(DataManager::CurrentStage(), nullptr);
    EXPECT_EQ(DataManager::CurrentStage()->level, 39);
    EXPECT_EQ(DataManager::stagesAsset()->list[20].winCount, 21);
}

// Asset ids name files inside the content folder: one that reaches outside is refused even when
// the outside file is a perfectly good catalogue.
TEST_F(DataManagerTest, AssetIdsOutsideTheContentFolderAreRefused) {
    TempFolder content, outside;
    const std::string catalogue = R"({"list": [{"name": "Level_1", "level": 1}]})";
    WriteText(outside / "Stages.json", catalogue);
    fs::create_directories(content / "data");
    const fs::path savedRoot = engine::Content::Root();
    engine::Content::SetRoot(content.path());
    const std::string ids[] = {(outside / "Stages").string(),
                               "../" + outside.path().filename().string() + "/Stages",
                               "data/../../" + outside.path().filename().string() + "/Stages"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        Restart();
        engine::LogCapture log;
        engine::LoadedScene scene = engine::LoadSceneFromString(
            R"({"objects": [{"name": "DataManager", "components": [{"type": "DataManager",
                "stagesAsset": ")" +
                id + R"("}]}]})",
            "test scene");
        ASSERT_TRUE(scene.ok()) << scene.error;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "inside the content folder"));
        EXPECT_TRUE(DataManager::stagesAsset()->list.empty());
    }
    engine::Content::SetRoot(savedRoot);
}

// An unreadable save that cannot be moved aside either must survive the quit save: the player's
// progress is still in it.
TEST_F(DataManagerTest, TheQuitSaveNeverWritesAFreshPlayerOverAnUnreadableSave) {
    GameData good;
    good.user->SetBrainPoint(500);
    std::vector<std::uint8_t> bytes = GameDataCodec::Encode(good);
    const std::string progress(bytes.begin(), bytes.end());
    WriteText(SavePath(), progress);
    MakeManager(3);
    engine::LogCapture log;
    {
        engine::ScopedFileFault readError(engine::FileOp::Read, EIO);
        engine::ScopedFileFault noRename(engine::FileOp::MoveAside, EBUSY);
        world->Step();
        EXPECT_EQ(DataManager::userData()->brainPoint(), 0);
        world->SendApplicationQuit();
    }
    EXPECT_EQ(ReadText(SavePath()), progress);
    EXPECT_FALSE(log.Contains("[SaveData] Done"));

    Restart();  // the disk reads again: the progress is back
    MakeManager(3);
    world->Step();
    EXPECT_EQ(DataManager::userData()->brainPoint(), 500);
}

// A save or preferences file this user may not read is not damaged: it stays where it is, under
// its own name, and this run's fresh player never replaces it.
TEST_F(DataManagerTest, AnUnreadableSaveOrPreferencesFileIsLeftAndNeverWrittenOver) {
    GameData good;
    good.user->SetBrainPoint(500);
    std::vector<std::uint8_t> bytes = GameDataCodec::Encode(good);
    const std::string progress(bytes.begin(), bytes.end());
    WriteText(SavePath(), progress);
    const std::string prefs = R"({"format": 1, "int": {"rate": 1}, "float": {}, "string": {}})";
    WriteText(data / "prefs.json", prefs);
    MakeManager(3);
    engine::LogCapture log;
    {
        engine::ScopedFileFault denied(engine::FileOp::Read, EACCES);
        world->Step();
        EXPECT_EQ(engine::Prefs::GetInt("rate", 7), 7);
    }
    EXPECT_EQ(DataManager::userData()->brainPoint(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "left as it is"));
    engine::Prefs::SetInt("rate", 2);
    world->SendApplicationQuit();
    EXPECT_FALSE(engine::Prefs::Save());
    EXPECT_EQ(ReadText(SavePath()), progress);
    EXPECT_EQ(ReadText(data / "prefs.json"), prefs);
    EXPECT_EQ(data.Entries(), (std::vector<std::string>{"GameData.gd", "prefs.json"}));

    Restart();  // readable again: everything is back
    MakeManager(3);
    world->Step();
    EXPECT_EQ(DataManager::userData()->brainPoint(), 500);
    EXPECT_EQ(engine::Prefs::GetInt("rate"), 1);
}
