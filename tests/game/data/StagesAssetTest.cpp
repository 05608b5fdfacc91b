// The stage catalogue: current-stage rules, selection, lookups, merge of saved stages and reset.
#include "game/data/StagesAsset.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// A catalogue of `n` stages "Level_1".."Level_n" (index i, level i + 1), first one unlocked.
StagesAsset Catalogue(int n) {
    StagesAsset a;
    a.AddLevel(n);
    if (!a.list.empty()) a.list[0].isUnlocked = true;
    return a;
}

StageData Saved(int level, bool unlocked, bool selected, int failCount = 0, int winCount = 0) {
    StageData s;
    s.level = level;
    s.isUnlocked = unlocked;
    s.isSelected = selected;
    s.failCount = failCount;
    s.winCount = winCount;
    return s;
}

class StagesAssetTest : public ::testing::Test {
  protected:
    engine::World world;  // class-level notifications are cleared with it
};

}  // namespace

TEST_F(StagesAssetTest, AddLevelNamesStagesByLevelNumber) {
    StagesAsset a = Catalogue(3);
    a.AddLevel(5);  // appends 4 and 5 only
    ASSERT_EQ(a.list.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.list[i].name, "Level_" + std::to_string(i + 1));
        EXPECT_EQ(a.list[i].id, a.list[i].name);
        EXPECT_EQ(a.list[i].level, i + 1);
        EXPECT_EQ(a.list[i].index, i);
        EXPECT_EQ(a.list[i].unlockType, UnlockType::Star);
        EXPECT_EQ(a.list[i].unlockPrice, 1);
    }
}

TEST_F(StagesAssetTest, CurrentFollowsSelectionRules) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, bool>> unlockedSelected;
        int expected;  // list position of the current stage
    };
    const Case cases[] = {
        {"nothing selected: the first stage", {{false, false}, {false, false}}, 0},
        {"selected but locked does not count", {{true, false}, {false, true}}, 0},
        {"one selected and unlocked", {{true, false}, {true, true}, {true, false}}, 1},
        {"two selected: the later one", {{true, true}, {true, false}, {true, true}}, 2},
    };
    for (const Case& c : cases) {
        StagesAsset a = Catalogue(static_cast<int>(c.unlockedSelected.size()));
        for (size_t i = 0; i < c.unlockedSelected.size(); ++i) {
            a.list[i].isUnlocked = c.unlockedSelected[i].first;
            a.list[i].isSelected = c.unlockedSelected[i].second;
        }
        StageData* cur = a.Current();
        ASSERT_NE(cur, nullptr) << c.what;
        EXPECT_EQ(cur, &a.list[c.expected]) << c.what;
        EXPECT_TRUE(cur->isUnlocked && cur->isSelected) << c.what;
    }
}

TEST_F(StagesAssetTest, CurrentOfEmptyCatalogueIsNone) {
    StagesAsset a;
    EXPECT_EQ(a.Current(), nullptr);
    EXPECT_EQ(a.GetNext(-1), nullptr);
    EXPECT_EQ(a.MaxStageUnlock(), nullptr);
}

TEST_F(StagesAssetTest, CurrentWithEmptyNameFallsBackToFirstStage) {
    StagesAsset a = Catalogue(3);
    a.list[2].isUnlocked = a.list[2].isSelected = true;
    ASSERT_EQ(a.Current(), &a.list[2]);
    a.list[2].name.clear();
    EXPECT_EQ(a.Current(), &a.list[0]);
    EXPECT_TRUE(a.list[0].isSelected);
}

TEST_F(StagesAssetTest, SettingCurrentMovesSelectionAndNotifiesOnlyOnChange) {
    StagesAsset a = Catalogue(3);
    for (auto& s : a.list)
        s.isUnlocked = true;
    int calls = 0;
    StageData* notified = nullptr;
    size_t unlockedCount = 0;
    BaseAsset<StageData>::OnChanged.Add(nullptr,
                                        [&](StageData* s, const std::vector<StageData*>& u) {
                                            ++calls;
                                            notified = s;
                                            unlockedCount = u.size();
                                        });
    StageData* first = a.Current();
    a.SetCurrent(&a.list[1]);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(notified, &a.list[1]);
    EXPECT_EQ(unlockedCount, 3u);
    EXPECT_FALSE(first->isSelected);
    EXPECT_TRUE(a.list[1].isSelected);

    a.list[2].isSelected = true;  // flags of other stages are left alone by a no-op set
    a.SetCurrent(&a.list[1]);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(a.list[1].isSelected);
    EXPECT_TRUE(a.list[2].isSelected);

    StageData outsider;
    a.SetCurrent(&outsider);  // not an item of the catalogue
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.Current(), &a.list[1]);
}

TEST_F(StagesAssetTest, StageSelectAndStageStatusLookUpByIndex) {
    StagesAsset a = Catalogue(4);
    a.list[2].isUnlocked = true;
    EXPECT_EQ(a.StageStatus(3), &a.list[3]);
    EXPECT_EQ(a.StageStatus(4), nullptr);  // past the end
    EXPECT_EQ(a.StageStatus(-1), nullptr);

    EXPECT_EQ(a.StageSelect(2), &a.list[2]);
    EXPECT_FALSE(a.list[0].isSelected);

    // An unknown index changes nothing and returns the current stage.
    EXPECT_EQ(a.StageSelect(99), &a.list[2]);
    EXPECT_TRUE(a.list[2].isSelected);
    int selected = 0;
    for (auto& s : a.list)
        selected += s.isSelected;
    EXPECT_EQ(selected, 1);
}

TEST_F(StagesAssetTest, MaxStageUnlockIsLastUnlocked) {
    StagesAsset a = Catalogue(5);
    EXPECT_EQ(a.MaxStageUnlock(), &a.list[0]);  // only the first one is unlocked
    a.list[3].isUnlocked = true;
    EXPECT_EQ(a.MaxStageUnlock(), &a.list[3]);
    a.list[0].isUnlocked = a.list[3].isUnlocked = false;
    EXPECT_EQ(a.MaxStageUnlock(), a.Current());  // none unlocked: the current stage
    EXPECT_EQ(a.MaxStageUnlock(), &a.list[0]);
}

TEST_F(StagesAssetTest, GetNextAndNext) {
    StagesAsset a = Catalogue(3);
    EXPECT_EQ(a.GetNext(0), &a.list[1]);
    EXPECT_EQ(a.GetNext(2), nullptr);  // after the last

    EXPECT_EQ(a.Next(), &a.list[0]);  // nothing after the first is unlocked
    a.list[2].isUnlocked = true;
    EXPECT_EQ(a.Next(), &a.list[2]);  // skips the locked stage 1
    EXPECT_FALSE(a.list[0].isSelected);
}

TEST_F(StagesAssetTest, UnlockedListSkipsLockedAndNegativePrices) {
    StagesAsset a = Catalogue(4);
    a.list[1].isUnlocked = true;
    a.list[2].isUnlocked = true;
    a.list[2].unlockPrice = -1;
    std::vector<StageData*> u = a.unlockedList();
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], &a.list[0]);
    EXPECT_EQ(u[1], &a.list[1]);
}

TEST_F(StagesAssetTest, LoadLevelFromDataMatchesByLevelNumber) {
    StagesAsset a = Catalogue(5);
    // Reordered catalogue: list position 3 holds level 2.
    std::swap(a.list[1].level, a.list[3].level);
    engine::LogCapture log;

    a.LoadLevelFromData(Saved(2, true, false, 4, 7));
    EXPECT_TRUE(a.list[3].isUnlocked);
    EXPECT_EQ(a.list[3].failCount, 4);
    EXPECT_EQ(a.list[3].winCount, 7);
    EXPECT_FALSE(a.list[1].isUnlocked);

    a.LoadLevelFromData(Saved(42, true, true));  // unknown level: skipped
    EXPECT_FALSE(log.Contains("SELECTED ROW"));
    EXPECT_EQ(a.Current(), &a.list[0]);
}

TEST_F(StagesAssetTest, GapInLevelNumbersKeepsMergeAndNextStageWorking) {
    // Levels 1, 2, 3, 10, 11 in list order, indexes 0..4 (later kinds fill the gap).
    StagesAsset a = Catalogue(5);
    for (int i = 3; i < 5; ++i) {
        a.list[static_cast<size_t>(i)].level = i + 7;
        a.list[static_cast<size_t>(i)].name = "Level_" + std::to_string(i + 7);
    }
    a.LoadLevelsFromData({Saved(1, true, false), Saved(10, true, true, 0, 1)});
    EXPECT_TRUE(a.list[3].isUnlocked);
    EXPECT_EQ(a.Current(), &a.list[3]);
    EXPECT_EQ(a.GetNext(a.list[2].index), &a.list[3]);
    EXPECT_EQ(a.GetNext(a.list[3].index), &a.list[4]);
    EXPECT_FALSE(a.list[4].isUnlocked);
}

TEST_F(StagesAssetTest, LaterOfTwoSelectedSavedStagesIsCurrent) {
    StagesAsset a = Catalogue(5);
    engine::LogCapture log;
    a.LoadLevelFromData(Saved(2, true, true));
    a.LoadLevelFromData(Saved(4, true, true));
    EXPECT_TRUE(log.Contains("SELECTED ROW: 2"));
    EXPECT_TRUE(log.Contains("SELECTED ROW: 4"));
    EXPECT_EQ(a.Current(), &a.list[3]);
    EXPECT_FALSE(a.list[1].isSelected);  // lost its selection to the later one
    EXPECT_TRUE(a.list[1].isUnlocked);
}

TEST_F(StagesAssetTest, ResetDataRenumbersAndLocks) {
    StagesAsset a = Catalogue(4);
    for (size_t i = 0; i < a.list.size(); ++i) {
        StageData& s = a.list[i];
        s.index = 10 + static_cast<int>(i);
        s.level = 77;
        s.isUnlocked = s.isSelected = true;
        s.failCount = s.winCount = s.count = s.countHit = s.unlockPay = 3;
    }
    ASSERT_EQ(a.Current(), &a.list[3]);
    engine::LogCapture log;
    a.ResetData();
    EXPECT_TRUE(log.Contains("Reset Level "));
    for (size_t i = 0; i < a.list.size(); ++i) {
        const StageData& s = a.list[i];
        EXPECT_EQ(s.index, static_cast<int>(i));
        EXPECT_EQ(s.level, static_cast<int>(i) + 1);
        EXPECT_EQ(s.isUnlocked, i == 0);
        EXPECT_FALSE(s.isSelected);
        EXPECT_EQ(s.failCount, -1);
        EXPECT_EQ(s.winCount, 0);
        EXPECT_EQ(s.count + s.countHit + s.unlockPay, 0);
    }
    // The cached current stage is gone: reading selects stage 0 again.
    EXPECT_EQ(a.Current(), &a.list[0]);
    EXPECT_TRUE(a.list[0].isSelected);
}
