// The level grid and the level map: item states, the fill when the grid shows, the map's
// numbering from the bottom segment up, the marker, the snap and the direction button.
#include <gtest/gtest.h>

#include "../levelflow/LevelFlowFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/world2d/Screen.h"
#include "game/data/DataManager.h"
#include "game/ui/UILevel.h"
#include "game/ui/UILevelMap.h"
#include "game/ui/UIListLevel.h"
#include "game/ui/UIListLevelMap.h"
#include "game/ui/UIManager.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using levelflow_testing::EventRecorder;

namespace {

RectTransform* Rect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                    Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->SetAll(anchorMin, anchorMax, position, size);
    rt->SetPivot(pivot);
    return rt;
}

// A world with a catalogue of ten stages, the first `unlocked` of them open, `current` current,
// under a 1080x1920 canvas.
class LevelListTest : public levelflow_testing::WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        manager = GameObject::Create("DataManager")->AddComponent<DataManager>();
        stages = DataManager::stagesAsset();
        stages->AddLevel(10);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<UIManager>();
    }
    void Progress(int unlocked, int current) {
        for (int i = 0; i < static_cast<int>(stages->list.size()); ++i)
            stages->list[static_cast<size_t>(i)].isUnlocked = i < unlocked;
        stages->StageSelect(current);
    }
    // An item with every part the grid item draws.
    template <class T>
    T* Item(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, parent->transform());
        Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        T* item = go->AddComponent<T>();
        item->img = go->AddComponent<engine::UIImage>();
        item->btn = go->AddComponent<engine::Button>();
        item->text = GameObject::Create("Text", go->transform())->AddComponent<engine::Text>();
        item->current = {"ui/current"};
        item->done = {"ui/done"};
        item->sprLock = {"ui/lock"};
        if constexpr (std::is_same_v<T, UILevel>) {
            item->smallText =
                GameObject::Create("Small", go->transform())->AddComponent<engine::Text>();
            item->iconLock = GameObject::Create("Lock", go->transform());
            item->selected = GameObject::Create("Selected", go->transform());
        }
        return item;
    }

    DataManager* manager = nullptr;
    StagesAsset* stages = nullptr;
    GameObject* canvas = nullptr;
};

struct GridItemCase {
    const char* name;
    int index;
    bool lockShown, interactable, highlight;
    const char* number;
    const char* small;
    const char* background;
};

void PrintTo(const GridItemCase& c, std::ostream* os) {
    *os << c.name;
}

class GridItemStateTest : public LevelListTest,
                          public ::testing::WithParamInterface<GridItemCase> {};

TEST_P(GridItemStateTest, ShowsTheStagesState) {
    const GridItemCase& c = GetParam();
    Progress(5, 2);  // stages 0..4 open, stage 2 current, stage 4 the highest open
    UILevel* item = Item<UILevel>("Item", canvas);
    item->FillData(c.index);
    EXPECT_EQ(item->iconLock->activeSelf(), c.lockShown);
    EXPECT_EQ(item->btn->interactable, c.interactable);
    EXPECT_EQ(item->selected->activeSelf(), c.highlight);
    EXPECT_EQ(item->text->text, c.number);
    EXPECT_EQ(item->smallText->text, c.small);
    EXPECT_EQ(item->img->sprite.id, c.background);
}

INSTANTIATE_TEST_SUITE_P(
    States, GridItemStateTest,
    ::testing::Values(GridItemCase{"Locked", 7, true, false, false, "8", "", "ui/lock"},
                      GridItemCase{"Current", 2, false, true, false, "3", "3", "ui/current"},
                      GridItemCase{"PlayedBefore", 0, false, true, false, "1", "1", "ui/done"},
                      GridItemCase{"HighestOpen", 4, false, true, true, "5", "5", "ui/done"}),
    [](const ::testing::TestParamInfo<GridItemCase>& p) { return std::string(p.param.name); });

TEST_F(LevelListTest, UnknownStageLeavesTheItemUntouched) {
    UILevel* item = Item<UILevel>("Item", canvas);
    item->text->SetText("keep");
    item->FillData(42);
    EXPECT_EQ(item->text->text, "keep");
    UILevelMap* button = Item<UILevelMap>("Button", canvas);
    button->text->SetText("keep");
    button->FillData(42);
    EXPECT_EQ(button->text->text, "keep");
}

TEST_F(LevelListTest, PickingALevelSelectsItClosesTheListAndStartsIt) {
    Progress(5, 0);
    EventRecorder events({EventID::HideListLevel, EventID::InitLevel});
    UILevel* item = Item<UILevel>("Item", canvas);
    item->FillData(3);
    item->GoToLevel();
    EXPECT_EQ(DataManager::CurrentStage()->index, 3);
    EXPECT_EQ(events.Names(), "HideListLevel InitLevel");
}

// The grid panel: a scroll view whose grid makes items from an inactive "UILevel" template.
class LevelGridTest : public LevelListTest {
  protected:
    void SetUp() override {
        LevelListTest::SetUp();
        GameObject* panel = GameObject::Create("ListLevel", canvas->transform());
        Rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel->AddComponent<UIAnimation>()->hideAtStart = false;
        list = panel->AddComponent<UIListLevel>();
        GameObject* view = GameObject::Create("Scroll", panel->transform());
        Rect(view, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 440});
        GameObject* content = GameObject::Create("Content", view->transform());
        Rect(content, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = content->GetComponent<RectTransform>();
        scroll->horizontal = false;
        UILevel* tmpl = Item<UILevel>("UILevel", canvas);
        tmpl->gameObject()->SetActive(false);
        grid = view->AddComponent<engine::RecyclingGridView>();
        grid->scrollRect = scroll;
        grid->itemTemplates.emplace_back(tmpl->gameObject());
        grid->cellSize = {200, 200};
        grid->spacing = {20, 20};
        list->mLoopGridView = grid;
        Progress(10, 0);
        world->Step();
    }
    UIListLevel* list = nullptr;
    engine::RecyclingGridView* grid = nullptr;
};

TEST_F(LevelGridTest, FillingInitialisesOnceRefreshesWonStagesAndStartsAtTheCurrentStage) {
    list->createButton();
    ASSERT_TRUE(list->loopgridInit);
    EXPECT_EQ(grid->itemCount(), 10);
    UILevel* first = grid->ItemAt(0)->GetComponent<UILevel>();
    EXPECT_TRUE(first->initialized);
    EXPECT_EQ(first->img->sprite.id, "ui/current");

    // Stage 0 is won and stage 6 becomes current: the next showing redraws item 0 and scrolls.
    stages->StageSelect(6);
    manager->needUpdateLevel = {0};
    list->createButton();
    EXPECT_TRUE(manager->needUpdateLevel.empty());
    EXPECT_EQ(grid->itemCount(), 10);
    EXPECT_EQ(grid->ItemAt(0), nullptr);  // scrolled out of view: row 2 is at the top
    ASSERT_NE(grid->ItemAt(6), nullptr);
    EXPECT_EQ(grid->ItemAt(6)->GetComponent<UILevel>()->img->sprite.id, "ui/current");
    EXPECT_FLOAT_EQ(grid->scrollRect->content->anchoredPosition().y,
                    std::min(2 * 220.0f, grid->scrollRect->content->size().y - 440));
}

TEST_F(LevelGridTest, ShowFillsTheGridAsTheEntranceStarts) {
    list->Show(nullptr);
    world->RunFor(1);
    EXPECT_TRUE(list->loopgridInit);
    EXPECT_GT(grid->shownCount(), 0);
}

// The map: segments of five slots, a band from y = -300 to 300 and a marker.
class LevelMapTest : public LevelListTest {
  protected:
    void SetUp() override {
        LevelListTest::SetUp();
        GameObject* panel = GameObject::Create("ListLevelMap", canvas->transform());
        Rect(panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        panel->AddComponent<UIAnimation>()->hideAtStart = false;
        GameObject* view = GameObject::Create("Scroll", panel->transform());
        Rect(view, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject* content = GameObject::Create("Content", view->transform());
        Rect(content, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        layout = content->AddComponent<engine::VerticalLayoutGroup>();
        layout->padding.bottom = 100;
        GameObject::Create("Ground", content->transform())->AddComponent<RectTransform>();
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = content->GetComponent<RectTransform>();
        scroll->horizontal = false;
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;

        GameObject* segment = GameObject::Create("Segment", canvas->transform());
        Rect(segment, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 2000});
        GameObject* slots = GameObject::Create("Slots", segment->transform());
        for (int i = 0; i < 5; ++i) {
            UILevelMap* b = Item<UILevelMap>("Slot" + std::to_string(i), slots);
            b->GetComponent<RectTransform>()->SetAnchoredPosition({0, -800.0f + 400.0f * i});
        }
        GameObject* decorations = GameObject::Create("Decorations", segment->transform());
        for (int i = 0; i < 3; ++i)
            GameObject::Create("Decoration" + std::to_string(i), decorations->transform());
        GameObject::Create("Top", segment->transform())->SetActive(false);
        segment->SetActive(false);

        map = panel->AddComponent<UIListLevelMap>();
        map->content = layout;
        map->sr = scroll;
        map->mapPrefab = segment;
        map->direction = GameObject::Create("Marker", panel->transform());
        map->direction->AddComponent<RectTransform>();
        map->btnDirection = Item<UILevelMap>("Direction", panel)->btn;
        map->btnDaily = Item<UILevelMap>("Daily", panel)->btn;
        map->top = GameObject::Create("BandTop", panel->transform());
        Rect(map->top.get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {10, 10});
        map->bot = GameObject::Create("BandBottom", panel->transform());
        Rect(map->bot.get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {10, 10});
    }
    std::vector<int> SlotIndexes(int copy) const {
        std::vector<int> out;
        engine::Transform* slots =
            map->listPath[static_cast<size_t>(copy)]->transform()->GetChild(0);
        for (int i = 0; i < slots->childCount(); ++i) {
            GameObject* slot = slots->GetChild(i)->gameObject();
            out.push_back(slot->activeSelf() ? slot->GetComponent<UILevelMap>()->index : -1);
        }
        return out;
    }
    engine::VerticalLayoutGroup* layout = nullptr;
    UIListLevelMap* map = nullptr;
};

TEST_F(LevelMapTest, TenStagesFillTheTwoBottomSegmentsAndHideTheRest) {
    Progress(4, 3);
    map->BuildMap();
    ASSERT_EQ(map->listPath.size(), 6u);
    EXPECT_EQ(SlotIndexes(5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SlotIndexes(4), (std::vector<int>{5, 6, 7, 8, 9}));
    for (int copy = 0; copy < 4; ++copy)
        EXPECT_EQ(SlotIndexes(copy), (std::vector<int>(5, -1))) << copy;
    ASSERT_EQ(map->uILevels.size(), 10u);
    // Only the topmost segment shows its top piece; each shows exactly one decoration.
    for (int copy = 0; copy < 6; ++copy) {
        engine::Transform* segment = map->listPath[static_cast<size_t>(copy)]->transform();
        EXPECT_EQ(segment->GetChild(2)->gameObject()->activeSelf(), copy == 0);
        int shown = 0;
        for (int d = 0; d < 3; ++d)
            shown += segment->GetChild(1)->GetChild(d)->gameObject()->activeSelf();
        EXPECT_EQ(shown, 1);
    }
    EXPECT_FALSE(map->btnDaily->gameObject()->activeSelf());
    EXPECT_EQ(layout->padding.top, -1450);
    EXPECT_FLOAT_EQ(layout->GetComponent<RectTransform>()->size().y, 2000 * 6 + 100 - 1450);
    // The ground that came first now closes the list.
    engine::Transform* content = layout->gameObject()->transform();
    EXPECT_EQ(content->GetChild(content->childCount() - 1)->gameObject()->name(), "Ground");

    // Button looks: open and current, open and played, locked.
    EXPECT_EQ(map->uILevels[3]->img->sprite.id, "ui/current");
    EXPECT_EQ(map->uILevels[1]->img->sprite.id, "ui/done");
    EXPECT_EQ(map->uILevels[7]->img->sprite.id, "ui/lock");
    EXPECT_FALSE(map->uILevels[7]->btn->interactable);
    EXPECT_EQ(map->uILevels[7]->text->text, "8");
}

TEST_F(LevelMapTest, AMapThatWakesAfterTheDataLoadedBuildsAtOnce) {
    Progress(3, 2);
    GameObject* late = GameObject::Create("LateMap", canvas->transform());
    late->SetActive(false);
    late->AddComponent<RectTransform>();
    late->AddComponent<UIAnimation>()->hideAtStart = false;
    auto* map2 = late->AddComponent<UIListLevelMap>();
    map2->content = map->content;
    map2->sr = map->sr;
    map2->mapPrefab = map->mapPrefab;
    world->Step();  // the data manager loads while the map sleeps
    EXPECT_FALSE(map2->dataLoaded);
    late->SetActive(true);
    EXPECT_TRUE(map2->dataLoaded);
    EXPECT_EQ(map2->uILevels.size(), 10u);
}

TEST_F(LevelMapTest, MoreStagesThanSlotsGetMoreSegments) {
    stages->AddLevel(37);
    Progress(1, 0);
    map->BuildMap();
    EXPECT_EQ(map->listPath.size(), 8u);
    EXPECT_EQ(map->uILevels.size(), 37u);
}

TEST_F(LevelMapTest, TheMarkerHangsOverTheCurrentStageAndTheViewSnapsBackToIt) {
    Progress(8, 7);
    engine::Screen::SetSize(1080, 1921);
    map->BuildMap();
    EXPECT_EQ(map->direction->transform()->parent(), map->uILevels[7]->gameObject()->transform());
    EXPECT_EQ(map->direction->transform()->localPosition(), (engine::Vector3{0, 330, 0}));

    // Scrolled far away, the marker leaves the band and the direction button appears...
    map->sr->content->SetAnchoredPosition({0, 20000});
    world->Step();
    EXPECT_TRUE(map->btnDirection->gameObject()->activeSelf());
    // ...and pressing it scrolls so that the current stage's button sits half the screen
    // height (1921 / 2 = 960 by integer division) below the content's origin.
    engine::Canvas::ForceUpdateCanvases();
    engine::Transform* view = map->sr->gameObject()->transform();
    float c =
        view->InverseTransformPoint(map->sr->content->gameObject()->transform()->position()).y;
    float p =
        view->InverseTransformPoint(map->uILevels[7]->gameObject()->transform()->position()).y;
    map->sr->SetVelocity({0, 300});
    map->btnDirection->Press();
    EXPECT_FLOAT_EQ(map->sr->content->anchoredPosition().y, 960 + c - p);
    EXPECT_EQ(map->sr->velocity(), (Vector2{0, 0}));
}

TEST_F(LevelMapTest, APickOnTheMapStartsTheLevelAndClosesTheMapAndTheList) {
    Progress(4, 3);
    map->BuildMap();
    map->Show(nullptr);  // opened from the level list
    world->RunFor(1);
    EventRecorder events({EventID::HideListLevel, EventID::InitLevel});
    map->uILevels[1]->GoToLevel();
    EXPECT_EQ(DataManager::CurrentStage()->index, 1);
    EXPECT_EQ(events.Names(), "HideListLevel InitLevel");
    world->RunFor(1);
    EXPECT_FALSE(map->gameObject()->activeSelf());
}

}  // namespace
