// Layout groups and the content-size fitter: sizes and places of the children, in canvas units.
#include "engine/ui/Layout.h"

#include "UiTestKit.h"

namespace engine {
namespace {

using testing::AddRect;
using testing::Element;
using testing::UiWorld;

class LayoutTest : public UiWorld {
  protected:
    // A child with fixed layout sizes (negative values are left unset).
    GameObject* Child(GameObject* parent, const std::string& name, float prefW, float prefH,
                      float flexW = -1, float flexH = -1, float minW = -1, float minH = -1) {
        GameObject* go = Element(name, parent, {0, 0}, {10, 10});
        auto* le = go->AddComponent<LayoutElement>();
        le->preferredWidth = prefW, le->preferredHeight = prefH;
        le->flexibleWidth = flexW, le->flexibleHeight = flexH;
        le->minWidth = minW, le->minHeight = minH;
        return go;
    }
    // Lower-left corner and size relative to the group's lower-left corner.
    static Rect Placed(GameObject* group, GameObject* child) {
        const Vector3 g = group->GetComponent<RectTransform>()->GetWorldCorners()[0];
        const auto c = child->GetComponent<RectTransform>()->GetWorldCorners();
        // Screen pixels back to canvas units (half a pixel per unit).
        return {(c[0].x - g.x) * 2, (c[0].y - g.y) * 2, (c[2].x - c[0].x) * 2,
                (c[2].y - c[0].y) * 2};
    }
    void Layout(GameObject* root) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(root->GetComponent<RectTransform>());
    }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenFromTheTopWithPaddingAndSpacing) {
    GameObject* group = Element("Column", canvasObject, {0, 0}, {400, 1000});
    auto* v = group->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 20, 30, 40};
    v->spacing = 5;
    v->childForceExpandHeight = false;
    GameObject* a = Child(group, "A", 100, 100);
    GameObject* b = Child(group, "B", 100, 200);
    GameObject* c = Child(group, "C", 100, 50);
    Layout(group);
    // Width: 400 minus the side paddings (force expand); heights as preferred, from the top.
    EXPECT_EQ(Placed(group, a), (Rect{10, 1000 - 30 - 100, 370, 100}));
    EXPECT_EQ(Placed(group, b), (Rect{10, 1000 - 30 - 105 - 200, 370, 200}));
    EXPECT_EQ(Placed(group, c), (Rect{10, 1000 - 30 - 310 - 50, 370, 50}));
    // The group's own sizes: paddings + children + spacings.
    EXPECT_EQ(LayoutRebuilder::GetPreferredSize(group->GetComponent<RectTransform>(), 1),
              30 + 40 + 100 + 200 + 50 + 10);
}

TEST_F(LayoutTest, HorizontalGroupSharesSurplusByFlexibleWeights) {
    GameObject* group = Element("Row", canvasObject, {0, 0}, {1000, 100});
    auto* h = group->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandWidth = false;
    GameObject* fixed = Child(group, "Fixed", 200, 50, 0);
    GameObject* one = Child(group, "One", 100, 50, 1);
    GameObject* three = Child(group, "Three", 100, 50, 3);
    Layout(group);
    // Surplus: 1000 - (200 + 100 + 100 + 20) = 580, split 1:3.
    EXPECT_EQ(Placed(group, fixed).width, 200);
    EXPECT_EQ(Placed(group, one).width, 100 + 145);
    EXPECT_EQ(Placed(group, three).width, 100 + 435);
    EXPECT_EQ(Placed(group, three).x, 200 + 10 + 245 + 10);
    // Cross axis: force-expanded height fills the row.
    EXPECT_EQ(Placed(group, one).height, 100);
}

TEST_F(LayoutTest, GroupShrinksTowardMinimumSizesWhenSpaceIsShort) {
    GameObject* group = Element("Row", canvasObject, {0, 0}, {300, 100});
    group->AddComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
    GameObject* a = Child(group, "A", 200, 50, 0, -1, 100);
    GameObject* b = Child(group, "B", 200, 50, 0, -1, 100);
    Layout(group);
    // Halfway between the minimum total (200) and the preferred total (400).
    EXPECT_EQ(Placed(group, a).width, 150);
    EXPECT_EQ(Placed(group, b).x, 150);
}

TEST_F(LayoutTest, ChildAlignmentPlacesContentInTheFreeSpace) {
    struct Case {
        TextAnchor alignment;
        Vector2 lowerLeft;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, {0, 400}},
                          {TextAnchor::MiddleCenter, {150, 200}},
                          {TextAnchor::LowerRight, {300, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        GameObject* group = Element("Row", canvasObject, {0, 0}, {500, 500});
        auto* h = group->AddComponent<HorizontalLayoutGroup>();
        h->childAlignment = c.alignment;
        h->childForceExpandWidth = h->childForceExpandHeight = false;
        GameObject* item = Child(group, "Item", 200, 100);
        Layout(group);
        EXPECT_EQ(Placed(group, item), (Rect{c.lowerLeft.x, c.lowerLeft.y, 200, 100}));
        Destroy(group);
        world.Step();
    }
}

TEST_F(LayoutTest, ChildrenNotControlledKeepTheirSizeAndIgnoredOnesStayPut) {
    GameObject* group = Element("Column", canvasObject, {0, 0}, {400, 400});
    auto* v = group->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = v->childControlHeight = false;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    v->childAlignment = TextAnchor::UpperCenter;
    GameObject* a = Element("A", group, {0, 0}, {120, 60});
    GameObject* ignored = Element("Ignored", group, {33, 44}, {10, 10});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* hidden = Element("Hidden", group, {0, 0}, {10, 999});
    hidden->SetActive(false);
    GameObject* b = Element("B", group, {0, 0}, {80, 40});
    Layout(group);
    EXPECT_EQ(Placed(group, a), (Rect{140, 340, 120, 60}));
    EXPECT_EQ(Placed(group, b), (Rect{160, 300, 80, 40}));
    EXPECT_EQ(ignored->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{33, 44}));
}

TEST_F(LayoutTest, GridFillsRowsOfFixedColumnsFromTheTopLeft) {
    GameObject* group = Element("Grid", canvasObject, {0, 0}, {400, 10});
    auto* g = group->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 20};
    g->padding = {5, 5, 5, 5};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    group->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Element("Cell" + std::to_string(i), group, {0, 0}, {1, 1}));
    Layout(group);
    // Two rows: 5 + 80 + 20 + 80 + 5.
    EXPECT_EQ(group->GetComponent<RectTransform>()->rect().height, 190);
    EXPECT_EQ(Placed(group, cells[0]), (Rect{5, 190 - 5 - 80, 100, 80}));
    EXPECT_EQ(Placed(group, cells[2]), (Rect{5 + 220, 105, 100, 80}));
    EXPECT_EQ(Placed(group, cells[3]), (Rect{5, 5, 100, 80}));
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    Layout(group);
    EXPECT_EQ(Placed(group, cells[0]).x, 5 + 220);
}

TEST_F(LayoutTest, FitterSizesScrollContentToItsChildrenEveryFrame) {
    GameObject* content = GameObject::Create("Content", canvasObject->transform());
    AddRect(content, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 50; ++i)
        Child(content, "Item" + std::to_string(i), -1, 100);
    world.Step();
    RectTransform* rt = content->GetComponent<RectTransform>();
    EXPECT_EQ(rt->rect().height, 50 * 100 + 49 * 10);
    EXPECT_EQ(rt->rect().width, 1080);
    Child(content, "One more", -1, 100);
    world.Step();
    EXPECT_EQ(rt->rect().height, 51 * 100 + 50 * 10);
}

TEST_F(LayoutTest, WrappedTextGetsItsHeightAfterItsWidthIsKnown) {
    GameObject* group = Element("Column", canvasObject, {0, 0}, {300, 1000});
    auto* v = group->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    GameObject* label = Element("Label", group, {0, 0}, {10, 10});
    Text* text = label->AddComponent<Text>();
    text->fontSize = 40;
    text->text = "A sentence long enough to wrap over several lines in three hundred units.";
    Layout(group);
    const float expected = FontService::MeasureText(text->text, 40, 300).y;
    EXPECT_GT(expected, FontService::MeasureText("A", 40, 0).y * 1.5f);
    EXPECT_NEAR(label->GetComponent<RectTransform>()->rect().height, expected, 1e-3f);
    EXPECT_EQ(label->GetComponent<RectTransform>()->rect().width, 300);
}

}  // namespace
}  // namespace engine
