// Textures (pixel sources the back-ends draw from) and sprites (a texture rectangle with a pivot
// and a world size), looked up by content id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/serialize/Reflect.h"
#include "engine/world2d/Rect.h"

namespace engine {

// Index of a texture in the texture table; stable for the life of a world.
using TextureId = std::uint32_t;

struct TextureInfo {
    std::string name;            // content id, or a name given by code
    std::filesystem::path path;  // the PNG file; empty for textures made in memory
    int width = 0, height = 0;   // pixels
    std::uint32_t version = 0;   // bumped whenever the pixels change (back-ends re-upload)
    // Identity of this texture's pixel source, never reused (ids are reused after a Reset):
    // back-ends key their uploads on (uid, version).
    std::uint64_t uid = 0;
};

// The texture table. Pixels of file textures are decoded on first use through the installed
// ImageCodec; a texture that cannot be decoded shows the placeholder checker at its size and
// logs one warning. Cleared when a world is torn down.
class Textures {
  public:
    static constexpr TextureId kPlaceholder = 0;  // magenta/black checker
    static constexpr TextureId kWhite = 1;        // one opaque white pixel (lines, flat quads)

    // The texture for a PNG file of a known size (the same path gives the same id).
    static TextureId FromFile(std::string name, const std::filesystem::path& path, int width,
                              int height);
    // A texture whose pixels code supplies (generated art, text, erasable surfaces).
    static TextureId FromImage(std::string name, Image image);
    // Replaces the pixels of a texture (bumps its version).
    static void SetImage(TextureId id, Image image);
    // The pixels of a code-made texture for editing in place (surfaces changed every frame);
    // call MarkChanged once the frame's edits are done. Built-ins and file textures are not
    // editable: they give a scratch image whose edits are never shown.
    static Image& EditPixels(TextureId id);
    // Bumps the version so back-ends upload the texture again in the next frame they draw it.
    static void MarkChanged(TextureId id);
    // Frees the pixels of a code-made texture that is no longer drawn (it then shows the
    // checker). The id stays valid.
    static void Release(TextureId id);

    static const TextureInfo& Info(TextureId id);
    // Decoded pixels; never empty (the checker stands in for anything unreadable).
    static const Image& Pixels(TextureId id);
    // Decodes the file textures of `ids` that are not decoded yet, several at once on a few
    // worker threads when the codec allows it, and stores each as Pixels would (a file that
    // cannot be decoded gets the checker and one warning). Returns once all are stored; ids
    // may repeat. A frame's first draw calls it so that its new sprites do not decode one
    // after another.
    static void DecodeAhead(std::span<const TextureId> ids);
    static size_t count();
    // Changes whenever the table is cleared (ids are then reused): back-ends drop their caches.
    static std::uint32_t epoch();

    static void Reset();
};

// A rectangle of a texture with a pivot, shown at `pixelsPerUnit` texture pixels per world unit.
struct Sprite {
    std::string id;  // content id, e.g. "sprites/sandbox/star"
    TextureId texture = Textures::kPlaceholder;
    Rect rect;                     // texture pixels, x/y from the texture's top-left corner
    Vector2 pivot{0.5f, 0.5f};     // 0..1 of the rect, from its bottom-left corner
    float pixelsPerUnit = 100.0f;  // texture pixels per world unit
    bool placeholder = false;      // true when the art was missing or broken

    // Size in world units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // The sprite's rectangle in its own space (world units, origin at the pivot).
    Rect localBounds() const;
    // The part of `localBounds` whose pixels are not transparent (the whole rectangle when the
    // pixels cannot be read). Computed once.
    Rect opaqueBounds() const;

  private:
    mutable bool opaqueKnown_ = false;
    mutable Rect opaque_;
};

// Sprites by content id. A sprite "sprites/a/b" is the baked file <build>/sprites/a/b.png (its
// size is the PNG's size) with optional settings in content/sprites/a/b.json:
//     {"pivot": [0.5, 0.0], "pixelsPerUnit": 100}
// A missing or broken sprite becomes the placeholder checker and logs one warning per id.
//
// Bakes: every SVG is also baked at two and three times its size (b@2x.png, b@3x.png). The
// registry loads the smallest bake that is not magnified on screen, judged from the main
// camera's pixels per world unit (the 1x bake is drawn at 100 per unit: a 540 x 960 window
// takes the 1x bake, 1080 x 1920 the 2x one, 1080 x 2400 and 3x high-density phones the 3x one). A
// bigger bake has more pixels and proportionally more pixels per unit, so world sizes never change.
// A missing bake falls back to a bigger one, then a smaller one (a build may ship one bake only).
// When the screen changes enough to want another bake, generation() changes and holders look their
// sprites up again. Returned pointers stay valid until Reset (earlier bakes are retired, not
// freed).
class SpriteRegistry {
  public:
    static constexpr int kMaxBakeScale = 3;
    // The bake for a screen showing `screenPixelsPerUnit` pixels per world unit: the smallest
    // of 1..kMaxBakeScale whose texture pixels are not stretched (a 5 % stretch is allowed).
    static int BakeScaleFor(float screenPixelsPerUnit);
    // The bake loaded now: the forced one, or the one the main camera's screen wants.
    static int bakeScale();
    // Forces a bake (1..kMaxBakeScale); 0 goes back to choosing from the screen. Cleared by
    // Reset.
    static void ForceBakeScale(int scale);

    // Null for an empty id (no sprite); the placeholder for an id that cannot be loaded.
    static const Sprite* Get(const ContentId& id);
    static const Sprite* Get(std::string_view id);
    // Adds or replaces a sprite made by code (tests, atlases, generated art).
    static const Sprite* Register(Sprite sprite);
    // Where the baked PNG of a sprite id is looked for, at a bake scale.
    static std::filesystem::path PathFor(std::string_view id, int scale = 1);
    // Looks for baked files under `root` instead of the build folder (tools and tests; empty
    // restores the default). Cleared by Reset.
    static void SetBakedRoot(std::filesystem::path root);
    // Changes whenever the table is cleared or another bake is wanted, so holders of Sprite
    // pointers can refresh them. Checks the screen at most once a frame.
    static std::uint32_t generation();

    // Size of the placeholder square, pixels (shown at 100 pixels per unit).
    static constexpr int kPlaceholderSize = 100;

    // Drops the placeholders of sprites that were missing, so the next lookup tries their files
    // again (content that arrives later, such as a downloaded pack).
    static void ForgetMissing();

    static void Reset();
};

}  // namespace engine
