// Scratch card: a covering picture that the finger rubs away with a round brush, leaving what
// is drawn behind it visible. It owns a copy of its sprite's pixels as a texture of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ScratchCard final : public Renderer {
  public:
    ContentId sprite;          // the covering picture
    float brushRadius = 0.3f;  // world units
    bool inputEnabled = true;  // the finger erases while this is true

    ~ScratchCard() override;
    static void Fields(FieldList<ScratchCard>& f);

    bool receivesFrameCallbacks() const override { return true; }
    // Rubs along the finger's path while the pointer is held and input is allowed.
    void Update() override;
    void Draw(DrawList& list, const RenderContext& context) override;

    // Allows or blocks erasing by the finger; blocking also ends the current stroke, so a
    // later stroke does not join up with it.
    void SetInputEnabled(bool enabled);
    // Uncovers the whole card at once.
    void Reveal();
    // Share of the card's opaque pixels already erased, 0..1 (1 for a card with no opaque
    // pixels). Kept up to date while brushing, so reading it costs nothing.
    float EraseProgress() const;

    // Erases a stroke from `from` to `to` (world points): every pixel within brushRadius of the
    // segment between them, so a fast stroke leaves no gaps.
    void EraseStroke(Vector2 from, Vector2 to);
    // Erases one brush dab at a world point.
    void EraseAt(Vector2 world) { EraseStroke(world, world); }

    // The card's own texture (invalid before the card first had its surface).
    TextureId texture() const { return texture_; }
    // Pixels of the surface, counted once when it is made.
    int opaquePixels() const { return opaqueCount_; }
    int erasedPixels() const { return erasedCount_; }

    // A pixel counts as opaque (and so towards the erased share) from this alpha on.
    static constexpr std::uint8_t kOpaqueAlpha = 128;

  protected:
    void OnDisable() override;

  private:
    // Makes the card's texture from the sprite on first use; false without a sprite.
    bool EnsureSurface();
    // The world-to-texel mapping of the card as it stands now (texel rows from the top).
    bool WorldToTexel(Affine2& out) const;
    void EndStroke() { stroking_ = false; }

    const Sprite* source_ = nullptr;
    TextureId texture_ = Textures::kPlaceholder;
    bool hasSurface_ = false;
    std::uint32_t textureEpoch_ = 0;
    std::vector<std::uint8_t> opaque_;  // 1 where the original pixel counts as opaque
    int opaqueCount_ = 0;
    int erasedCount_ = 0;
    bool stroking_ = false;
    Vector2 lastPoint_{};  // world point of the previous frame of the stroke
};

}  // namespace engine
