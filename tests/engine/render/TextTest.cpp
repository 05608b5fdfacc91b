// Text measuring: remembered answers per service, and one-line sizes that agree with rendering.
#include "engine/render/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/OffscreenServices.h"

namespace engine {
namespace {

// Answers from the estimate and writes down every question it is asked.
class CountingFontService final : public FontService {
  public:
    Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) override {
        asked.emplace_back(utf8);
        return EstimateTextSize(utf8, sizePx, wrapWidthPx);
    }
    bool Rasterize(std::string_view, float, float, HorizontalAlign, Image&) override {
        return false;
    }
    std::vector<std::string> asked;
};

class TextMeasureTest : public ::testing::Test {
  protected:
    void TearDown() override { FontService::Install(nullptr); }
};

TEST_F(TextMeasureTest, TheServiceIsAskedOncePerTextSizeAndWrap) {
    auto counting = std::make_shared<CountingFontService>();
    FontService::Install(counting);
    const Vector2 first = FontService::MeasureText("Find the hidden cat", 32, 300);
    EXPECT_EQ(FontService::MeasureText("Find the hidden cat", 32, 300), first);
    EXPECT_EQ(counting->asked.size(), 1u);
    // Any other question reaches the service: another size, wrap width or text.
    FontService::MeasureText("Find the hidden cat", 33, 300);
    FontService::MeasureText("Find the hidden cat", 32, 200);
    FontService::MeasureText("Find the hidden cat", 32, 0);
    FontService::MeasureText("Find the hidden dog", 32, 300);
    EXPECT_EQ(counting->asked.size(), 5u);
    // A negative wrap width means no wrapping, the same question as 0.
    FontService::MeasureText("Find the hidden cat", 32, -1);
    EXPECT_EQ(counting->asked.size(), 5u);

    // A newly installed service answers for itself.
    auto other = std::make_shared<CountingFontService>();
    FontService::Install(other);
    EXPECT_EQ(FontService::MeasureText("Find the hidden cat", 32, 300), first);
    EXPECT_EQ(other->asked.size(), 1u);
}

TEST_F(TextMeasureTest, MeasuredSizesMatchTheRenderedText) {
    FontService::Install(MakeSdlFontService());
    FontService* fonts = FontService::current();
    ASSERT_NE(fonts, nullptr);
    struct Case {
        const char* text;
        float size, wrap;
    };
    // One-line texts that fit are measured without rendering; the rest wrap.
    const Case cases[] = {
        {"LEVEL 12", 40, 0},
        {"LEVEL 12", 40, 600},
        {"Tìm con mèo đang trốn", 36, 900},
        {"Найди кошку", 30, 500},
        {"trailing space ", 30, 500},
        {" leading space", 30, 500},
        {"Tap a star to rate us and tell your friends", 32, 300},
        {"PORTUGUÊS", 60, 200},
        {"two\nlines", 30, 500},
        {"exactly as wide", 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Image rendered;
        ASSERT_TRUE(fonts->Rasterize(c.text, c.size, c.wrap, HorizontalAlign::Left, rendered));
        const Vector2 measured = FontService::MeasureText(c.text, c.size, c.wrap);
        EXPECT_EQ(measured.x, static_cast<float>(rendered.width));
        EXPECT_EQ(measured.y, static_cast<float>(rendered.height));
    }
    // A line exactly as wide as the wrap width stays one line.
    const Vector2 one = FontService::MeasureText("exactly as wide", 30, 0);
    Image rendered;
    ASSERT_TRUE(fonts->Rasterize("exactly as wide", 30, one.x, HorizontalAlign::Left, rendered));
    EXPECT_EQ(FontService::MeasureText("exactly as wide", 30, one.x),
              (Vector2{static_cast<float>(rendered.width), static_cast<float>(rendered.height)}));
    EXPECT_EQ(static_cast<float>(rendered.height), one.y);
}

// Lit pixels per row of a rasterised text.
std::vector<int> InkPerRow(const Image& image) {
    std::vector<int> rows(static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            rows[static_cast<size_t>(y)] +=
                image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] > 0;
    return rows;
}

TEST_F(TextMeasureTest, StackedVietnameseLettersKeepClearOfTheLineAbove) {
    FontService::Install(MakeSdlFontService());
    FontService* fonts = FontService::current();
    // The second line's double marks must not reach into the first line's descenders: the
    // first line's rows look the same with or without a second line under it.
    Image one, two;
    ASSERT_TRUE(fonts->Rasterize("Ấgy", 40, 0, HorizontalAlign::Left, one));
    ASSERT_TRUE(fonts->Rasterize("Ấgy\nỄỖ", 40, 0, HorizontalAlign::Left, two));
    const std::vector<int> alone = InkPerRow(one), above = InkPerRow(two);
    ASSERT_GT(above.size(), alone.size());
    for (size_t y = 0; y < alone.size(); ++y)
        EXPECT_EQ(above[y], alone[y]) << "row " << y;
    // Measuring agrees with the drawing, wrapped or not.
    EXPECT_EQ(FontService::MeasureText("Ấgy\nỄỖ", 40).y, static_cast<float>(two.height));
    EXPECT_EQ(FontService::MeasureText("Ấgy", 40).y, static_cast<float>(one.height));

    // Only texts with such letters get the taller lines.
    Image plainTwo, spaced;
    ASSERT_TRUE(fonts->Rasterize("Agy\nAgy", 40, 0, HorizontalAlign::Left, plainTwo));
    ASSERT_TRUE(fonts->Rasterize("Ấgy\nẤgy", 40, 0, HorizontalAlign::Left, spaced));
    EXPECT_LT(plainTwo.height, spaced.height);
}

}  // namespace
}  // namespace engine
