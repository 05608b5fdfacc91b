// The contact sheet: every level's first and won frame, rasterised headless, in a labelled grid.
#include "app/ContactSheet.h"

#include <algorithm>
#include <map>

#include "app/Lint.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

namespace app {
namespace {

constexpr int kGap = 12;        // pixels between and around cells
constexpr int kLabel = 34;      // label strip above each cell
constexpr float kLabelPx = 22;  // label text size

// Copies src with its top left corner at (x0, y0), skipping pixels that fall outside dst. Nothing
// is blended: the source alpha is ignored and each copied pixel becomes opaque.
void Blit(engine::Image& dst, const engine::Image& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y) {
        if (y0 + y < 0 || y0 + y >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            if (x0 + x < 0 || x0 + x >= dst.width) continue;
            const std::uint8_t* s = src.at(x, y);
            std::uint8_t* d = dst.at(x0 + x, y0 + y);
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    }
}

// Glyph coverage from the font service drawn in one colour.
void DrawText(engine::Image& dst, const std::string& text, int x0, int y0, engine::Color color) {
    engine::FontService* fonts = engine::FontService::current();
    engine::Image glyphs;
    // Without a font service, or when the text cannot be rasterised, the label is left out and the
    // rest of the sheet is still drawn.
    if (!fonts || !fonts->Rasterize(text, kLabelPx, 0, engine::HorizontalAlign::Left, glyphs))
        return;
    for (int y = 0; y < glyphs.height; ++y) {
        if (y0 + y < 0 || y0 + y >= dst.height) continue;
        for (int x = 0; x < glyphs.width; ++x) {
            if (x0 + x < 0 || x0 + x >= dst.width) continue;
            const float a = glyphs.at(x, y)[3] / 255.0f;
            std::uint8_t* d = dst.at(x0 + x, y0 + y);
            const float c[3] = {color.r, color.g, color.b};
            // A plain mix by coverage: at a = 0.5 a byte of 200 under a colour channel of 0.1
            // becomes 200 * 0.5 + 25.5 * 0.5 = 112.75, stored as 112.
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(d[k] * (1 - a) + c[k] * 255.0f * a);
        }
    }
}

}  // namespace

// The frames come out of a whole lint run: LintCatalogue plays the stages and calls the lambda at
// each moment worth a picture. The lambda must render right there, since the lint's world is gone
// once LintCatalogue returns. The grid is laid out afterwards, when the number of stages seen is
// known.
engine::Image DrawContactSheet(const ContactSheetLayout& layout,
                               std::vector<std::string>& problems) {
    engine::InstallOffscreenServices();
    engine::HeadlessBackend backend(layout.frameWidth, layout.frameHeight);
    struct Frames {
        engine::Image first, won;
    };
    std::map<std::string, Frames> frames;
    std::vector<std::string> order;
    LintReport report = LintCatalogue(
        [&](const std::string& stage, LintMoment moment) {
            engine::DrawList list;
            engine::RenderSystem::BuildInto(*engine::World::current(), list);
            backend.Draw(list);
            // The map sorts by name, so order keeps the sequence of play. This test has to come
            // before frames[stage] below, which creates the entry.
            if (!frames.count(stage)) order.push_back(stage);
            (moment == LintMoment::FirstFrame ? frames[stage].first : frames[stage].won) =
                backend.RenderFrame();
        },
        layout.frameWidth, layout.frameHeight);
    problems = report.problems;

    // At least one column and one cell, so the divisions below are valid and an empty run still
    // gives a sheet.
    const int columns = std::max(1, layout.columns);
    const int cellW = 2 * layout.frameWidth + kGap, cellH = kLabel + layout.frameHeight;
    const int count = std::max<int>(1, static_cast<int>(order.size()));
    // Rounds up: 10 stages in 4 columns need (10 + 3) / 4 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const int cols = std::min(columns, count);
    engine::Image sheet =
        engine::Image::Filled(kGap + cols * (cellW + kGap), kGap + rows * (cellH + kGap),
                              engine::Color(0.93f, 0.92f, 0.88f));
    const engine::Image missing = engine::Image::Filled(layout.frameWidth, layout.frameHeight,
                                                        engine::Color(0.55f, 0.55f, 0.55f));
    for (size_t i = 0; i < order.size(); ++i) {
        // With the default layout a cell is 444 x 418, so stage 5 (column 1, row 1) starts at x =
        // 12 + 456 = 468 and y = 12 + 430 = 442.
        const int x = kGap + static_cast<int>(i) % columns * (cellW + kGap);
        const int y = kGap + static_cast<int>(i) / columns * (cellH + kGap);
        const Frames& f = frames[order[i]];
        const bool won = !f.won.empty();
        DrawText(sheet, order[i] + (won ? "" : "  (not won)"), x + 4, y + 4,
                 won ? engine::Color(0.1f, 0.1f, 0.15f) : engine::Color(0.75f, 0.1f, 0.1f));
        Blit(sheet, f.first.empty() ? missing : f.first, x, y + kLabel);
        Blit(sheet, won ? f.won : missing, x + layout.frameWidth + kGap, y + kLabel);
    }
    return sheet;
}

int RunContactSheet(const std::string& file, std::ostream& out, std::ostream& err) {
    engine::Log::SetConsoleEnabled(false);  // one line of result, as --lint prints
    std::vector<std::string> problems;
    engine::Image sheet = DrawContactSheet({}, problems);
    engine::ImageCodec* codec = engine::ImageIO::codec();
    std::string error;
    if (!codec || !codec->WritePng(file, sheet, error)) {
        err << "puzzlewink: cannot write " << file << ": "
            << (codec ? error : std::string("no image encoder")) << "\n";
        return 1;
    }
    out << "contact sheet: " << file << " (" << sheet.width << " x " << sheet.height << " pixels)";
    // Lint problems are only mentioned here; the exit status depends on the PNG being written.
    if (!problems.empty())
        out << "; --lint reports " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems");
    out << "\n";
    return 0;
}

}  // namespace app
