// RecyclingGridView: only the rows in view plus one exist, items are recycled per template, and
// refresh and move-to work through the factory.
#include "engine/ui/RecyclingGridView.h"

#include <set>

#include "UiTestKit.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using testing::AddRect;
using testing::Element;
using testing::UiWorld;

// A 600 x 1000 view over a grid of 3 columns of 200 x 200 cells with 50 units between rows: the
// view shows rows 0..3 (a row every 250 units), and one more row exists below.
class RecyclingGridViewTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        GameObject* view = Element("Scroll", canvasObject, {0, 0}, {600, 1000});
        GameObject* c = GameObject::Create("Content", view->transform());
        AddRect(c, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = c->GetComponent<RectTransform>();
        scroll->horizontal = false;
        GameObject* tmpl = Element("Cell", canvasObject, {0, 0}, {10, 10});
        tmpl->SetActive(false);
        grid = view->AddComponent<RecyclingGridView>();
        grid->scrollRect = scroll;
        grid->itemTemplates.push_back(Ref<GameObject>(tmpl));
        grid->cellSize = {200, 200};
        grid->spacing = {0, 50};
        world.Step();
    }
    void Start(int count) {
        grid->Init(count, [this](RecyclingGridView& g, int index, int, int) {
            GameObject* item = g.CreateItem("Cell");
            filled.push_back(index);
            if (item) made.insert(item->instanceId());
            return item;
        });
    }
    std::vector<int> ShownIndexes() const {
        std::vector<int> out;
        for (int i = 0; i < grid->itemCount(); ++i)
            if (grid->ItemAt(i)) out.push_back(i);
        return out;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }

    ScrollRect* scroll = nullptr;
    RecyclingGridView* grid = nullptr;
    std::vector<int> filled;
    std::set<std::uint64_t> made;
};

TEST_F(RecyclingGridViewTest, OnlyTheRowsInViewAndOneMoreExist) {
    Start(100);
    EXPECT_EQ(ShownIndexes(), Range(0, 14));  // rows 0..4
    // 34 rows: 34 * 200 + 33 * 50 canvas units of content.
    EXPECT_FLOAT_EQ(scroll->content->size().y, 34 * 200 + 33 * 50);
    // Item 4 is row 1, column 1: centred 300 units across and 350 down from the top.
    RectTransform* rect = grid->ItemAt(4)->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{300, -350}));
}

TEST_F(RecyclingGridViewTest, ScrollingRecyclesItemsInsteadOfMakingNew) {
    Start(100);
    size_t madeAtStart = made.size();
    for (int step = 1; step <= 40; ++step) {
        scroll->content->SetAnchoredPosition({0, 100.0f * static_cast<float>(step)});
        world.Step();
        EXPECT_LE(grid->shownCount(), 18);
    }
    // 4000 units down: rows 16..20 are in view (16 * 250 = 4000).
    EXPECT_EQ(ShownIndexes(), Range(48, 62));
    EXPECT_LE(made.size(), madeAtStart + 3);  // at most one extra row was ever needed
}

TEST_F(RecyclingGridViewTest, MoveToItemPutsItsRowAtTheTopAndStopsTheScroll) {
    Start(100);
    scroll->SetVelocity({0, 500});
    grid->MoveToItem(31);  // row 10
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, 2500);
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
    EXPECT_EQ(ShownIndexes(), Range(30, 44));
    grid->MoveToItem(99);  // the last row cannot go above the bottom of the view
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, scroll->content->size().y - 1000);
}

TEST_F(RecyclingGridViewTest, RefreshRefillsOnlyAShownItem) {
    Start(100);
    filled.clear();
    grid->RefreshItem(7);
    grid->RefreshItem(90);  // out of view: filled when it scrolls in
    EXPECT_EQ(filled, std::vector<int>{7});
    EXPECT_NE(grid->ItemAt(7), nullptr);
    EXPECT_EQ(grid->shownCount(), 15);
}

TEST_F(RecyclingGridViewTest, FewerItemsThanTheViewAndACountChange) {
    Start(4);
    EXPECT_EQ(ShownIndexes(), Range(0, 3));
    grid->SetItemCount(2);
    EXPECT_EQ(ShownIndexes(), Range(0, 1));
    EXPECT_FLOAT_EQ(scroll->content->size().y, 200);
    grid->SetItemCount(0);
    EXPECT_EQ(grid->shownCount(), 0);
}

TEST_F(RecyclingGridViewTest, UnknownTemplateIsAnErrorAndNoItem) {
    LogCapture log;
    EXPECT_EQ(grid->CreateItem("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
}

}  // namespace
}  // namespace engine
