// Turns a draw list into SDL_Renderer geometry: sprite textures uploaded on first use (and again
// for a new version), text rasterised once and kept while it is drawn, consecutive quads of one
// texture and clip sent as one geometry call, and masked runs cut out through off-screen passes
// that cover only the mask's rectangle on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

#include <SDL_render.h>

namespace engine {

class SdlBatcher {
  public:
    // Where a frame goes. `frame` null: the window, through `viewport` (the view inside it).
    // Masked runs need `scratch` and `mask` (textures of the view's size); without them they are
    // drawn unmasked.
    struct Target {
        SDL_Texture* frame = nullptr;
        SDL_Texture* scratch = nullptr;  // a masked run before the mask is applied
        SDL_Texture* mask = nullptr;     // coverage of one mask group
        SDL_Rect viewport{0, 0, 1, 1};
        int width = 1, height = 1;  // target pixels
        bool viewOnly = false;      // the window has bars beside the view: clear the view alone
    };
    // A textured quad as drawn, for the window benchmark's floor program.
    struct RecordedQuad {
        int textureW = 0, textureH = 0;
        SDL_Vertex corners[4];
    };
    struct FrameStats {
        int quads = 0;        // sprite quads
        int batches = 0;      // geometry calls
        int maskPasses = 0;   // masked runs cut through the scratch and mask textures
        int clippedRuns = 0;  // masked runs cut by clipping their geometry to the mask
    };

    explicit SdlBatcher(SDL_Renderer* renderer);
    ~SdlBatcher();
    SdlBatcher(const SdlBatcher&) = delete;
    SdlBatcher& operator=(const SdlBatcher&) = delete;

    // Draws `list` into `target`. With `record`, the textured quads drawn into the window are
    // appended to it.
    FrameStats Draw(const DrawList& list, const Target& target,
                    std::vector<RecordedQuad>* record = nullptr);
    // Frees every uploaded texture (sprites and texts); they are made again on their next use.
    void ReleaseTextures();

    // dst *= mask alpha; dst *= 1 - mask alpha; premultiplied source-over.
    SDL_BlendMode keepInside() const { return keepInside_; }
    SDL_BlendMode keepOutside() const { return keepOutside_; }
    SDL_BlendMode premultiplied() const { return premultiplied_; }
    long long uploads() const { return uploads_; }
    // The clear colour of the last frame drawn.
    SDL_Color lastClear() const { return lastClear_; }

  private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        std::uint32_t version = 0;
        int w = 1, h = 1;
    };
    struct Text {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int lastUse = 0;
    };

    // Screen pixels (bottom-left origin, list size) to target pixels (top-left, view size).
    SDL_FPoint Map(Vector2 s) const { return {s.x * sx_, targetH_ - s.y * sy_}; }
    Tex& TextureOf(TextureId id);
    // Decodes the file textures the list draws that have no upload yet, several at once, so the
    // uploads that follow find their pixels ready.
    void DecodeNewTextures(const DrawList& list);
    void Flush();
    void BindFrame();
    // Selects the list's clip `clip` (< 0: none), within the mask pass's rectangle while one
    // runs. False when nothing of it can show.
    bool SetClip(int clip);
    void ResetBatch();
    void UseTexture(SDL_Texture* t);
    void PushQuad(const Affine2& toScreen, float u0, float v0, float u1, float v1, SDL_Color col);
    void PushDisc(Vector2 centre, float radiusX, float radiusY, const Affine2& toScreen,
                  SDL_Color col);
    void RecordLast(int texW, int texH);
    void DrawCommand(const engine::DrawCommand& c);
    void DrawLine(const engine::DrawCommand& c);
    void DrawText(const engine::DrawCommand& c);
    // The target pixels a mask group covers, grown to whole pixels; empty when it covers none.
    SDL_Rect MaskBounds(std::int32_t group) const;
    void RenderMask(std::int32_t group, const SDL_Rect& area);
    // Fills `area` of the current target with transparent black.
    void ClearArea(const SDL_Rect& area);
    void DrawMaskedRun(std::size_t first, std::size_t end);
    // A run that shows inside one rectangle or disc: its triangles are cut to the mask's
    // outline and drawn straight into the frame, without changing render targets.
    void DrawClippedRun(std::size_t first, std::size_t end, const MaskRegion& region);
    // Cuts the batch's triangles to clipPolygon_.
    void ClipBatch();
    void ExpireTexts();

    SDL_Renderer* renderer_;
    SDL_BlendMode keepInside_{}, keepOutside_{}, premultiplied_{};
    std::unordered_map<TextureId, Tex> textures_;
    std::vector<TextureId> newTextures_;  // this frame's textures without an upload
    std::size_t firstVisible_ = 0;        // the frame's commands before this are covered
    std::uint32_t epoch_ = 0;
    std::unordered_map<std::string, Text> texts_;
    int frameNo_ = 0;
    long long uploads_ = 0;
    SDL_Color lastClear_{0, 0, 0, 255};

    // The frame being drawn.
    const DrawList* list_ = nullptr;
    Target target_;
    std::vector<RecordedQuad>* record_ = nullptr;
    FrameStats stats_;
    float sx_ = 1, sy_ = 1, targetH_ = 1;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    int batchClip_ = -2;
    bool clipEmpty_ = false;
    bool inPass_ = false;  // drawing a masked run into the scratch texture
    // The outline (target pixels, counter-clockwise) the batch is cut to; empty: none.
    std::vector<SDL_FPoint> clipPolygon_;
    std::vector<SDL_Vertex> clippedVerts_;
    std::vector<int> clippedIndices_;
    SDL_Rect passArea_{};  // the mask pass's rectangle, target pixels
};

}  // namespace engine
