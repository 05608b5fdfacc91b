// The draw list: plain commands in draw order (textured quads, lines, text runs) with the mask
// and clip regions they are tested against. Built once per frame; back-ends only draw it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Affine2.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"

namespace engine {

// Where a command's coordinates live: world units (mapped through the list's camera view) or
// screen pixels with the origin at the bottom-left corner.
enum class DrawSpace : std::uint8_t { World, Screen };

// How a drawing relates to the sprite masks of its group.
enum class MaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

enum class MaskShape : std::uint8_t {
    Rect,     // the unit square [0,1]x[0,1] under the transform
    Ellipse,  // the unit disc around (0,0) under the transform
};

struct MaskRegion {
    MaskShape shape = MaskShape::Rect;
    DrawSpace space = DrawSpace::World;
    Affine2 transform;
};

// A set of mask regions tested together: a point is covered when any region covers it.
struct MaskGroup {
    std::uint32_t first = 0, count = 0;  // range of DrawList::masks()
};

enum class CommandKind : std::uint8_t { Quad, Line, Text };

// One drawing. Quads map the unit square (u, v in 0..1, v upwards) through `transform`; the
// texture pixel at (u, v) is (uv.x + u*uv.width, uv.y + (1-v)*uv.height), texture rows counted
// from the top. Lines and text keep their data in side tables at `payload`.
struct DrawCommand {
    CommandKind kind = CommandKind::Quad;
    DrawSpace space = DrawSpace::World;
    MaskInteraction mask = MaskInteraction::None;
    std::int32_t maskGroup = -1;  // DrawList::maskGroups() index, used unless mask is None
    std::int32_t clip = -1;       // DrawList::clips() index, -1 = unclipped
    TextureId texture = Textures::kWhite;
    Affine2 transform;
    Rect uv{0, 0, 1, 1};
    Color tint;
    std::uint32_t payload = 0;
};

// A polyline: width and colour run from the first point to the last along its length.
struct LineRun {
    std::uint32_t firstPoint = 0, pointCount = 0;  // range of DrawList::linePoints()
    float startWidth = 0.1f, endWidth = 0.1f;      // units of the command's space
    Color startColor, endColor;
    bool loop = false;  // joins the last point back to the first
};

// A run of UTF-8 text laid out in `box` (units of the command's space; font size too).
struct TextRun {
    std::string utf8;
    float fontSize = 24;
    Color color = Color::black();
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    Rect box;
    bool wrap = true;  // wrap at the box's width
};

class DrawList {
  public:
    // Forgets every command and region; keeps capacity.
    void Clear();
    // The screen the list is built for, the camera mapping from world units to its pixels and
    // the colour the screen is cleared to.
    void SetView(int widthPx, int heightPx, const Affine2& worldToScreen, Color clearColor);

    // Appends a command; the returned reference (valid until the next push) sets mask and clip.
    DrawCommand& PushQuad(TextureId texture, const Affine2& transform, Rect uvPixels, Color tint,
                          DrawSpace space = DrawSpace::World);
    // A textured quad showing `sprite` with the object transform `objectToSpace` (the sprite's
    // pivot at the object's origin); flips mirror around the pivot.
    DrawCommand& PushSprite(const Sprite& sprite, const Affine2& objectToSpace, Color tint,
                            bool flipX = false, bool flipY = false,
                            DrawSpace space = DrawSpace::World);
    DrawCommand& PushLine(std::span<const Vector2> points, float startWidth, float endWidth,
                          Color startColor, Color endColor, bool loop = false,
                          DrawSpace space = DrawSpace::World);
    DrawCommand& PushText(TextRun run, DrawSpace space = DrawSpace::Screen);
    // Adds a group of mask regions and returns its index (an empty group covers nothing).
    std::int32_t AddMaskGroup(std::span<const MaskRegion> regions);
    // Adds a clip rectangle in screen pixels and returns its index.
    std::int32_t AddClip(Rect screenPixels);

    // Marks where the world ends and the overlay (canvas) begins.
    void MarkWorldEnd() { worldCommandCount_ = commands_.size(); }
    size_t worldCommandCount() const { return worldCommandCount_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const Affine2& worldToScreen() const { return worldToScreen_; }
    Color clearColor() const { return clearColor_; }
    // The command's transform into screen pixels (bottom-left origin).
    Affine2 ToScreen(const DrawCommand& c) const {
        return c.space == DrawSpace::World ? worldToScreen_ * c.transform : c.transform;
    }
    Affine2 ToScreen(DrawSpace space) const {
        return space == DrawSpace::World ? worldToScreen_ : Affine2{};
    }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<LineRun>& lines() const { return lines_; }
    const std::vector<Vector2>& linePoints() const { return linePoints_; }
    const std::vector<TextRun>& texts() const { return texts_; }
    const std::vector<MaskRegion>& masks() const { return masks_; }
    const std::vector<MaskGroup>& maskGroups() const { return maskGroups_; }
    const std::vector<Rect>& clips() const { return clips_; }

    // Where drawing may start: commands before the last opaque fill that covers the whole
    // screen (a splash or a full-screen panel over the game beneath it) cannot show, so their
    // quads are neither drawn nor uploaded. 0 when there is no such fill.
    size_t FirstVisible() const;

    // Whether the command is visible at a screen point as far as its mask says (true for
    // unmasked commands). The software raster and tests use this; GPU back-ends do the same
    // test with stencil-like passes.
    bool PassesMask(const DrawCommand& c, Vector2 screenPixel) const;

  private:
    std::vector<DrawCommand> commands_;
    std::vector<LineRun> lines_;
    std::vector<Vector2> linePoints_;
    std::vector<TextRun> texts_;
    std::vector<MaskRegion> masks_;
    std::vector<MaskGroup> maskGroups_;
    std::vector<Rect> clips_;
    size_t worldCommandCount_ = 0;
    int width_ = 0, height_ = 0;
    Affine2 worldToScreen_;
    Color clearColor_ = Color::black();
};

// Coverage of one mask group in screen pixels, prepared for many point tests.
class MaskCoverage {
  public:
    MaskCoverage() = default;
    MaskCoverage(const DrawList& list, std::int32_t group);
    bool Covers(Vector2 screenPixel) const;
    bool empty() const { return regions_.empty(); }

  private:
    struct Prepared {
        MaskShape shape;
        Affine2 screenToLocal;
    };
    std::vector<Prepared> regions_;
};

}  // namespace engine

PW_ENUM_NAMES(engine::MaskInteraction, {"None", 0}, {"VisibleInsideMask", 1},
              {"VisibleOutsideMask", 2});
