// The canvas: scale to the screen, draw commands in hierarchy order above the world, group
// opacity, clipping inside masks, text runs, and canvases ordered by sortingOrder.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "UiTestKit.h"
#include "engine/backend/headless/OffscreenServices.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

using testing::AddImage;
using testing::CanvasToPixels;
using testing::Element;
using testing::Stretched;
using testing::UiWorld;

TEST(CanvasScalerTest, ScaleFollowsWidthHeightOrTheirLogBlend) {
    struct Case {
        const char* what;
        float w, h, match;
        CanvasScaler::ScreenMatchMode mode;
        float scale;
    };
    const Case cases[] = {
        {"phone by width", 540, 960, 0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {"tablet by width", 1536, 2048, 0, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         1536.0f / 1080},
        {"tablet by height", 1536, 2048, 1, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         2048.0f / 1920},
        {"half way is the geometric mean", 1080, 3840, 0.5f,
         CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
        {"expand keeps all in view", 1536, 2048, 0, CanvasScaler::ScreenMatchMode::Expand,
         2048.0f / 1920},
        {"shrink fills the screen", 1536, 2048, 0, CanvasScaler::ScreenMatchMode::Shrink,
         1536.0f / 1080},
    };
    World world;
    CanvasScaler* scaler = GameObject::Create("Canvas")->AddComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.w, c.h), c.scale, 1e-4f);
    }
    scaler->referenceResolution = {0, 0};
    EXPECT_EQ(scaler->ComputeScaleFactor(540, 960), 1.0f);  // broken data: no scaling
}

class CanvasTest : public UiWorld {
  protected:
    // Draws the world as the render phase would.
    const DrawList& Build() {
        world.Step();
        return render.drawList();
    }
    std::vector<const DrawCommand*> Overlay(const DrawList& list) {
        std::vector<const DrawCommand*> out;
        for (size_t i = list.worldCommandCount(); i < list.commands().size(); ++i)
            out.push_back(&list.commands()[i]);
        return out;
    }
    // The screen rectangle a quad covers.
    static Rect QuadRect(const DrawCommand& c) {
        const Vector2 a = c.transform.Apply({0, 0}), b = c.transform.Apply({1, 1});
        return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y));
    }
    RenderSystem render{world};
};

TEST_F(CanvasTest, ScreenResizeRescalesTheCanvas) {
    Screen::SetSize(1536, 2048);
    world.Step();
    EXPECT_NEAR(canvas->scaleFactor(), 1536.0f / 1080, 1e-5f);
    EXPECT_NEAR(canvas->size().y, 2048 / (1536.0f / 1080), 1e-2f);
    const auto corners = canvasObject->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 1536, 1e-2f);
    EXPECT_NEAR(corners[2].y, 2048, 1e-2f);
}

TEST_F(CanvasTest, CanvasDrawsAboveTheWorldInHierarchyOrder) {
    Sprite s;
    s.id = "test/white";
    s.texture = Textures::kWhite;
    s.rect = {0, 0, 1, 1};
    SpriteRegistry::Register(s);
    GameObject* worldThing = GameObject::Create("WorldThing");
    worldThing->AddComponent<SpriteRenderer>()->sprite = ContentId{"test/white"};

    GameObject* panel = Element("Panel", canvasObject, {0, 0}, {400, 200});
    AddImage(panel, {1, 0, 0, 1});
    GameObject* child = Element("Child", panel, {100, 0}, {100, 100});
    AddImage(child, {0, 1, 0, 1});
    GameObject* sibling = Element("Sibling", canvasObject, {0, 300}, {50, 50});
    AddImage(sibling, {0, 0, 1, 1});

    const DrawList& list = Build();
    ASSERT_EQ(list.worldCommandCount(), 1u);
    const auto ui = Overlay(list);
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_EQ(ui[0]->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ui[1]->tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(ui[2]->tint, (Color{0, 0, 1, 1}));
    for (const DrawCommand* c : ui)
        EXPECT_EQ(c->space, DrawSpace::Screen);
    const Rect r = QuadRect(*ui[1]);
    EXPECT_EQ(r.min(), CanvasToPixels({50, -50}));
    EXPECT_EQ(r.max(), CanvasToPixels({150, 50}));
}

TEST_F(CanvasTest, GroupOpacityMultipliesDownAndHiddenBranchesDrawNothing) {
    GameObject* outer = Stretched("Outer", canvasObject);
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = Stretched("Inner", outer);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(inner, {1, 1, 1, 0.8f});
    GameObject* own = Stretched("Own", outer);
    auto* reset = own->AddComponent<CanvasGroup>();
    reset->ignoreParentGroups = true;
    AddImage(own);
    GameObject* off = Stretched("Off", canvasObject);
    AddImage(off);
    off->SetActive(false);
    GameObject* clear = Stretched("Clear", canvasObject);
    clear->AddComponent<CanvasGroup>()->alpha = 0;
    AddImage(clear);

    const auto ui = Overlay(Build());
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_NEAR(ui[0]->tint.a, 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR(ui[1]->tint.a, 1.0f, 1e-6f);
}

TEST_F(CanvasTest, MaskClipsChildrenAndCullsThoseFullyOutside) {
    GameObject* view = Element("Viewport", canvasObject, {0, 0}, {400, 400});
    view->AddComponent<RectMask2D>();
    GameObject* inside = Element("Inside", view, {0, 0}, {100, 100});
    AddImage(inside, {1, 0, 0, 1});
    GameObject* across = Element("Across", view, {200, 0}, {100, 100});
    AddImage(across, {0, 1, 0, 1});
    GameObject* outside = Element("Outside", view, {0, 600}, {100, 100});
    AddImage(outside, {0, 0, 1, 1});

    const DrawList& list = Build();
    const auto ui = Overlay(list);
    ASSERT_EQ(ui.size(), 2u);
    ASSERT_GE(ui[0]->clip, 0);
    EXPECT_EQ(ui[0]->clip, ui[1]->clip);
    const Rect clip = list.clips()[static_cast<size_t>(ui[0]->clip)];
    EXPECT_EQ(clip.min(), CanvasToPixels({-200, -200}));
    EXPECT_EQ(clip.max(), CanvasToPixels({200, 200}));

    // The raster shows only the part inside the viewport.
    Image frame;
    SoftwareRaster().Draw(list, frame);
    const Vector2 in = CanvasToPixels({190, 0}), out = CanvasToPixels({230, 0});
    const int h = frame.height;
    EXPECT_EQ(frame.ColorAt(static_cast<int>(in.x), h - 1 - static_cast<int>(in.y)),
              (Color{0, 1, 0, 1}));
    EXPECT_NE(frame.ColorAt(static_cast<int>(out.x), h - 1 - static_cast<int>(out.y)),
              (Color{0, 1, 0, 1}));
}

TEST_F(CanvasTest, TextBecomesARunInItsRectangleAtTheScreenFontSize) {
    GameObject* label = Element("Label", canvasObject, {0, 100}, {600, 120});
    Text* text = label->AddComponent<Text>();
    text->text = "Héllo, Привет";
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {0.1f, 0.2f, 0.3f, 1};
    label->AddComponent<CanvasGroup>()->alpha = 0.5f;

    const DrawList& list = Build();
    ASSERT_EQ(list.texts().size(), 1u);
    const TextRun& run = list.texts()[0];
    EXPECT_EQ(run.utf8, "Héllo, Привет");
    EXPECT_EQ(run.fontSize, 24);
    EXPECT_EQ(run.align, HorizontalAlign::Center);
    EXPECT_EQ(run.verticalAlign, VerticalAlign::Middle);
    EXPECT_EQ(run.box.min(), CanvasToPixels({-300, 40}));
    EXPECT_EQ(run.box.max(), CanvasToPixels({300, 160}));
    EXPECT_NEAR(run.color.a, 0.5f, 1e-6f);
    text->text.clear();
    EXPECT_TRUE(Build().texts().empty());
}

TEST_F(CanvasTest, BestFitShrinksAWordTooWideForTheLineInsteadOfBreakingIt) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        bool wrapsAtSpaces;  // the fitted size still needs more than one line
    };
    const Case cases[] = {
        {"one word wider than the line at the largest size", "PORTUGUÊS", 200, false},
        {"two words, one too wide", "BAHASA INDONESIA", 200, true},
        {"short words keep the largest size that wraps between them",
         "Tap a star to rate us and tell your friends", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* label = Element(c.what, canvasObject, {0, 0}, {c.width, 400});
        Text* text = label->AddComponent<Text>();
        text->text = c.text;
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 10;
        text->resizeTextMaxSize = 60;
        const float size = text->EffectiveFontSize();
        std::string word;
        float widest = 0, widestAtNext = 0;
        for (const char* p = c.text;; ++p) {
            if (*p == ' ' || *p == 0) {
                widest = std::max(widest, FontService::MeasureText(word, size).x);
                widestAtNext = std::max(widestAtNext, FontService::MeasureText(word, size + 1).x);
                word.clear();
                if (*p == 0) break;
            } else {
                word += *p;
            }
        }
        EXPECT_LE(widest, c.width + 0.5f);
        // The largest such size: one more and a word, or the whole text, no longer fits.
        if (size < 60) {
            EXPECT_TRUE(widestAtNext > c.width + 0.5f ||
                        FontService::MeasureText(c.text, size + 1, c.width).y > 400.5f);
        }
        EXPECT_EQ(FontService::MeasureText(c.text, size, c.width).y >
                      FontService::MeasureText(c.text, size, 0).y + 0.5f,
                  c.wrapsAtSpaces);
    }
    // The single long word is the case wrapping alone used to fit at the largest size.
    EXPECT_GT(FontService::MeasureText("PORTUGUÊS", 60).x, 200);
}

// Best fit with the real font picks, through remembered measurements, the size a plain scan
// of every size with the font itself picks: the largest at which the text and each of its
// words fit the box.
TEST_F(CanvasTest, BestFitWithTheRealFontPicksTheLargestSizeThatFits) {
    FontService::Install(MakeSdlFontService());
    FontService* fonts = FontService::current();
    struct Case {
        const char* text;
        float width, height;
    };
    const Case cases[] = {
        {"PORTUGUÊS", 200, 400},
        {"Tap a star to rate us and tell your friends", 300, 200},
        {"Bạn có chắc muốn bỏ qua màn này không?", 500, 160},
        {"Найди кошку, которая спряталась", 420, 120},
        {"OK", 600, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameObject* label = Element(c.text, canvasObject, {0, 0}, {c.width, c.height});
        Text* text = label->AddComponent<Text>();
        text->text = c.text;
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 10;
        text->resizeTextMaxSize = 60;
        int expected = 10;
        for (int size = 10; size <= 60; ++size) {
            const auto px = static_cast<float>(size);
            const Vector2 m = fonts->Measure(c.text, px, c.width);
            bool wordsFit = true;
            const std::string all = c.text;
            for (size_t start = 0; start < all.size();) {
                const size_t end = std::min(all.find(' ', start), all.size());
                if (end > start)
                    wordsFit =
                        wordsFit &&
                        fonts->Measure(all.substr(start, end - start), px, 0).x <= c.width + 0.5f;
                start = end + 1;
            }
            if (m.x <= c.width + 0.5f && m.y <= c.height + 0.5f && wordsFit) expected = size;
        }
        EXPECT_EQ(text->EffectiveFontSize(), static_cast<float>(expected));
    }
    FontService::Install(nullptr);
}

// A font that arrives after a label was fitted (the browser fetches its Cyrillic font late) gives
// the label the size that fits with the new letters, not the one remembered from the old ones.
TEST_F(CanvasTest, BestFitIsMeasuredAgainWhenTheFontsChange) {
    class ScaledFont final : public FontService {
      public:
        Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) override {
            const Vector2 m = EstimateTextSize(utf8, sizePx, 0);
            (void)wrapWidthPx;
            return {m.x * widthScale, m.y};
        }
        bool Rasterize(std::string_view, float, float, HorizontalAlign, Image&) override {
            return false;
        }
        float widthScale = 1;
    };
    auto font = std::make_shared<ScaledFont>();
    FontService::Install(font);
    GameObject* label = Element("label", canvasObject, {0, 0}, {300, 400});
    Text* text = label->AddComponent<Text>();
    text->text = "УРОВЕНЬ";
    text->wrap = false;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 80;
    const float before = text->EffectiveFontSize();
    const Vector2 measured = text->Measure(0);
    font->widthScale = 2;  // the late font's letters are twice as wide
    EXPECT_EQ(text->EffectiveFontSize(), before) << "nothing said the fonts changed";
    FontService::FontsChanged();
    const float after = text->EffectiveFontSize();
    EXPECT_LT(after, before);
    EXPECT_LE(text->Measure(0).x, 300.5f);
    EXPECT_EQ(text->Measure(0).x, font->Measure(text->text, after, 0).x);
    EXPECT_EQ(measured.x, font->Measure(text->text, before, 0).x / 2);
    FontService::Install(nullptr);
}

TEST_F(CanvasTest, SlicedImageKeepsCornersAndStretchesTheMiddle) {
    Sprite s;
    s.id = "test/panel";
    s.texture = Textures::FromImage("test/panel", Image::Filled(30, 30, Color::white()));
    s.rect = {0, 0, 30, 30};
    SpriteRegistry::Register(s);
    GameObject* panel = Element("Panel", canvasObject, {0, 0}, {300, 200});
    UIImage* img = AddImage(panel);
    img->sprite = ContentId{"test/panel"};
    img->type = UIImage::Type::Sliced;
    img->border = {10, 10, 10, 10};
    const auto ui = Overlay(Build());
    ASSERT_EQ(ui.size(), 9u);
    // The lower-left corner piece: 10 sprite pixels = 10 canvas units = 5 screen pixels.
    const Rect corner = QuadRect(*ui[0]);
    EXPECT_EQ(corner.size(), (Vector2{5, 5}));
    EXPECT_EQ(ui[0]->uv, (Rect{0, 20, 10, 10}));
    // The middle piece covers the rest.
    EXPECT_EQ(QuadRect(*ui[4]).size(), (Vector2{140, 90}));
}

TEST_F(CanvasTest, FilledImageShowsOnlyItsFraction) {
    GameObject* bar = Element("Bar", canvasObject, {0, 0}, {400, 40});
    UIImage* img = AddImage(bar);
    img->type = UIImage::Type::Filled;
    img->fillAmount = 0.25f;
    Rect r = QuadRect(*Overlay(Build())[0]);
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.x, CanvasToPixels({-200, 0}).x);
    img->fillOrigin = 1;
    r = QuadRect(*Overlay(Build())[0]);
    EXPECT_EQ(r.xMax(), CanvasToPixels({200, 0}).x);
    img->fillAmount = 0;
    EXPECT_TRUE(Overlay(Build()).empty());
}

TEST_F(CanvasTest, CanvasesDrawAndReceivePressesBySortingOrder) {
    // The order is set after the canvas was enabled, as canvases made by code set it; a canvas
    // enabled later with a lower order still draws below.
    canvas->sortingOrder = 5;
    GameObject* belowObject = GameObject::Create("Below");
    belowObject->AddComponent<RectTransform>();
    belowObject->AddComponent<Canvas>();
    GameObject* a = Element("A", canvasObject, {0, 0}, {100, 100});
    UIImage* onTop = AddImage(a, {1, 0, 0, 1});
    GameObject* b = Element("B", belowObject, {0, 0}, {100, 100});
    AddImage(b, {0, 1, 0, 1});
    const auto ui = Overlay(Build());
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[1]->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(Canvas::RaycastAll(CanvasToPixels({0, 0})), onTop);
}

}  // namespace
}  // namespace engine
