// Slider: a press or drag along the track sets the value; fill and handle follow it.
#include "engine/ui/Slider.h"

#include "UiTestKit.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::AddRect;
using testing::CanvasToPixels;
using testing::Element;
using testing::Stretched;
using testing::UiWorld;

class SliderTest : public UiWorld {
  protected:
    void SetUp() override {
        UiWorld::SetUp();
        GameObject* go = Element("Slider", canvasObject, {0, 0}, {400, 60});
        AddImage(go);  // the track's hit area
        GameObject* fillArea = Stretched("FillArea", go);
        GameObject* fillObject = GameObject::Create("Fill", fillArea->transform());
        fill = AddRect(fillObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        AddImage(fillObject);
        GameObject* handleArea = Stretched("HandleArea", go);
        GameObject* handleObject = GameObject::Create("Handle", handleArea->transform());
        handle = AddRect(handleObject, {0, 0}, {0, 1}, {0, 0}, {40, 0});
        AddImage(handleObject);
        slider = go->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
        slider->SetValueWithoutNotify(0.5f);
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, PressOnTheTrackSetsTheValueAndMovesFillAndHandle) {
    EXPECT_EQ(fill->anchorMax().x, 0.5f);
    Tap(CanvasToPixels({100, 0}));  // three quarters along the 400-unit track
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
    EXPECT_NEAR(fill->anchorMax().x, 0.75f, 1e-5f);
    EXPECT_NEAR(handle->anchorMin().x, 0.75f, 1e-5f);
    ASSERT_EQ(heard.size(), 1u);
}

TEST_F(SliderTest, DragFollowsThePointerAndStopsAtTheEnds) {
    Press(CanvasToPixels({-100, 0}));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
    MoveTo(CanvasToPixels({0, 0}));
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
    MoveTo(CanvasToPixels({900, 0}));
    EXPECT_EQ(slider->value(), 1.0f);
    Release(CanvasToPixels({900, 0}));
    EXPECT_EQ(heard.back(), 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJumpTheValue) {
    // The handle (40 units) is centred on 0.5; grab it 15 units right of its centre.
    Press(CanvasToPixels({15, 0}));
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
    MoveTo(CanvasToPixels({55, 0}));
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
    Release(CanvasToPixels({55, 0}));
}

TEST_F(SliderTest, RangeWholeNumbersAndDirection) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    slider->SetValue(99);
    EXPECT_EQ(slider->value(), 10);
    slider->direction = Slider::Direction::RightToLeft;
    Tap(CanvasToPixels({100, 0}));
    EXPECT_EQ(slider->value(), 3);  // a quarter from the right end: 2.5, rounded away from 0
}

TEST_F(SliderTest, AQuickDragReleasedBeforeTheNextFrameEndsWhereTheFingerLeft) {
    Press(CanvasToPixels({0, 0}));
    // Moved and released between two frames: both arrive in the release frame.
    InputFeed::PointerMove(CanvasToPixels({150, 0}));
    InputFeed::PointerUp(CanvasToPixels({150, 0}));
    world.Step();
    world.Step();
    EXPECT_NEAR(slider->value(), 0.875f, 1e-4f);
    EXPECT_NEAR(heard.back(), 0.875f, 1e-4f);
}

TEST_F(SliderTest, TheHandleStaysInsideTheSliderAtBothEnds) {
    // The slide area here fills the slider, so a handle anchored at the very ends would stick
    // out by half its width.
    const auto track = slider->rectTransform()->GetWorldCorners();
    for (float v : {0.0f, 1.0f}) {
        slider->SetValue(v);
        const auto h = handle->GetWorldCorners();
        EXPECT_GE(h[0].x, track[0].x - 1e-3f) << v;
        EXPECT_LE(h[2].x, track[2].x + 1e-3f) << v;
    }
    slider->SetValue(0);
    EXPECT_NEAR(handle->GetWorldCorners()[0].x, track[0].x, 1e-3f);  // flush, not floating
}

}  // namespace
}  // namespace engine
