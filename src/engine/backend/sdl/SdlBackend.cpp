// SDL2 window back-end: draw list to SDL_Renderer geometry straight into the window, masks via
// off-screen passes, mouse, key and window events to the engine.
#include "engine/backend/sdl/SdlBackend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/backend/posix/DesktopLauncher.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBatcher.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/world2d/Screen.h"

namespace engine {

namespace {
constexpr int kMinWidth = 270, kMinHeight = 480;  // window points
// While minimised or hidden the loop sleeps in the event queue this long at most per frame: it
// wakes for the restore at once and otherwise costs nearly nothing, and it still comes round
// before the sound queued ahead (at most 0.2 s, see SdlAudio) runs dry, so music plays on.
constexpr int kHiddenWaitMilliseconds = 100;
constexpr const char* kIconSprite = "sprites/app/icon";
// Frames after which the CPU cost per frame is measured (start-up and first uploads excluded).
constexpr long long kWarmupFrames = 120;

// User plus system CPU seconds of the whole process (every thread, the GL driver's included).
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// SDL falls back to these when there is no display; they show nothing to a player.
bool IsDisplaylessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool AskedForDriver(const char* name) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && name && SDL_strcasecmp(wanted, name) == 0;
}

}  // namespace

SdlBackend::ViewRect SdlBackend::FitView(int drawableW, int drawableH) {
    ViewRect v;
    drawableW = std::max(drawableW, 1);
    drawableH = std::max(drawableH, 1);
    v.h = drawableH;
    v.w = drawableW;
    // Wider than 9:16: keep the full height and centre a 9:16 view between bars.
    if (static_cast<long long>(drawableW) * 16 > static_cast<long long>(drawableH) * 9) {
        v.w = std::max(1, static_cast<int>(std::lround(drawableH * 9.0 / 16.0)));
        v.x = (drawableW - v.w) / 2;
    }
    return v;
}

std::unique_ptr<Clock> SdlBackend::CreateClock() {
    return std::make_unique<RealClock>();
}

std::unique_ptr<AudioOutput> SdlBackend::OpenAudio() {
    return SdlAudio::Open();
}

bool SdlBackend::OpenUrl(const std::string& url, std::string& error) {
    return DesktopLauncher::Open(url, error);
}

std::unique_ptr<SdlBackend> SdlBackend::Open(int width, int height) {
    std::unique_ptr<SdlBackend> b = Create(width, height);
    if (!b->Open()) return nullptr;  // the destructor closes what was opened
    b->UpdateView();                 // nothing loads beside it: Screen takes the view now
    return b;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(int width, int height) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->requestedW_ = std::max(width, kMinWidth);
    b->requestedH_ = std::max(height, kMinHeight);
    // The view of a window of that size (a high-density screen's drawable corrects it once the
    // window is open).
    b->view_ = FitView(b->requestedW_, b->requestedH_);
    b->viewW_ = b->view_.w;
    b->viewH_ = b->view_.h;
    Screen::SetSize(b->viewW_, b->viewH_);
    // The sound device opens once the window is up: the two would race in SDL's set-up.
    SdlAudio::WindowOpening(true);
    b->holdsAudio_ = true;
    return b;
}

bool SdlBackend::Open() {
    const bool opened = OpenWindow();
    ReleaseAudio();
    return opened;
}

void SdlBackend::ReleaseAudio() {
    if (!holdsAudio_) return;
    holdsAudio_ = false;
    SdlAudio::WindowOpening(false);
}

bool SdlBackend::OpenWindow() {
    if (renderer_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Without a Wayland session the Wayland driver cannot work, and trying it makes the
        // Wayland library print its own error to the terminal: try the others in SDL's order.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("cannot open a window (SDL video): ") + SDL_GetError() +
                       "; run with --headless where there is no display");
            return false;
        }
        ownsVideo_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsDisplaylessDriver(driver) && !AskedForDriver(driver)) {
        Log::Error(std::string("no display to open a window on (SDL could only start its '") +
                   driver +
                   "' video driver; is DISPLAY or WAYLAND_DISPLAY set?): run with --headless "
                   "to play without a window");
        return false;  // the destructor closes what was opened
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow(Application::productName().c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, requestedW_, requestedH_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Error(std::string("cannot create the window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    SetIcon();
    renderer_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    if (const char* file = std::getenv("PW_WINDOW_QUADS_FILE"); file && *file) {
        quadsFile_ = file;
        recordQuads_ = true;
    }
    batcher_ = std::make_unique<SdlBatcher>(renderer_);
    const SdlBatcher& g = *batcher_;
    UpdateView(false);
    EnsureTargets();
    // Renderers without custom blending (the software renderer) cannot apply masks on the GPU.
    SDL_Texture* probe =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    const bool customBlending = probe && SDL_SetTextureBlendMode(probe, g.keepInside()) == 0 &&
                                SDL_SetTextureBlendMode(probe, g.premultiplied()) == 0;
    if (probe) SDL_DestroyTexture(probe);
    if (!customBlending) {
        softwareFrames_ = true;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        Log::Info(std::string("[Backend] renderer ") + (info.name ? info.name : "?") +
                  " lacks custom blending: frames are drawn on the CPU");
    }
    return true;
}

SdlBackend::~SdlBackend() {
    ReleaseAudio();
    const long long measured = stats_.framesDrawn + stats_.framesSkipped - kWarmupFrames;
    if (measured > 0 && cpuAtWarmup_ >= 0) {
        const double msPerFrame = (ProcessCpuSeconds() - cpuAtWarmup_) * 1000.0 / measured;
        Log::Info("[Backend] " + std::to_string(measured) +
                  " frames after warm-up: " + std::to_string(msPerFrame) + " ms CPU per frame; " +
                  std::to_string(stats_.framesDrawn) + " drawn (" +
                  std::to_string(stats_.offscreenFrames) + " off-screen), " +
                  std::to_string(stats_.framesSkipped) + " skipped, last frame " +
                  std::to_string(stats_.lastQuads) + " quads in " +
                  std::to_string(stats_.lastBatches) + " batches, " +
                  std::to_string(stats_.uploads) + " texture uploads; view " +
                  std::to_string(viewW_) + "x" + std::to_string(viewH_));
    }
    if (recordQuads_) WriteQuads();
    ReleaseTextures();
    for (SDL_Texture* t : {frame_, scratch_, maskTex_, softTex_})
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::WriteQuads() const {
    std::FILE* f = std::fopen(quadsFile_.c_str(), "w");
    if (!f) {
        Log::Warning("[Backend] cannot write " + quadsFile_);
        return;
    }
    std::fprintf(f, "view %d %d clear %d %d %d\n", viewW_, viewH_, lastClear_.r, lastClear_.g,
                 lastClear_.b);
    for (const SdlBatcher::RecordedQuad& q : frameQuads_) {
        std::fprintf(f, "quad %d %d", q.textureW, q.textureH);
        for (const SDL_Vertex& v : q.corners)
            std::fprintf(f, " %.2f %.2f %.5f %.5f %d %d %d %d", v.position.x, v.position.y,
                         v.tex_coord.x, v.tex_coord.y, v.color.r, v.color.g, v.color.b, v.color.a);
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

void SdlBackend::ReleaseTextures() {
    if (batcher_) batcher_->ReleaseTextures();
}

std::uint32_t SdlBackend::windowId() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void SdlBackend::SetIcon() {
    ImageCodec* codec = ImageIO::codec();
    if (!codec) return;
    Image icon;
    std::string error;
    if (!codec->Decode(SpriteRegistry::PathFor(kIconSprite), icon, error) || icon.empty()) {
        Log::Warning("[Backend] the window icon cannot be read: " + error);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void SdlBackend::ToggleFullscreen() {
    const bool want = !fullscreen_;
    // Desktop fullscreen keeps the display mode: no flicker, and the view simply grows.
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("[Backend] cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = want;
    UpdateView();
}

void SdlBackend::UpdateView(bool publish) {
    int dw = 1, dh = 1, ww = 1, wh = 1;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    pointScale_ = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    view_ = FitView(dw, dh);
    viewW_ = view_.w;
    viewH_ = view_.h;
    if (publish) Screen::SetSize(viewW_, viewH_);
}

void SdlBackend::EnsureTargets() {
    // The off-screen textures follow the view's size; they are made when a frame first needs
    // them (masks, a screenshot), so a window without masks never holds them.
    if (targetW_ == viewW_ && targetH_ == viewH_) return;
    for (SDL_Texture** t : {&frame_, &scratch_, &maskTex_, &softTex_})
        if (*t) SDL_DestroyTexture(*t), *t = nullptr;
    targetW_ = viewW_;
    targetH_ = viewH_;
}

bool SdlBackend::EnsureOffscreen() {
    if (frame_ && scratch_ && maskTex_) return true;
    auto make = [&](SDL_Texture*& t) {
        if (!t)
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                  targetW_, targetH_);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        return t != nullptr;
    };
    if (!make(frame_) || !make(scratch_) || !make(maskTex_)) {
        Log::Error(std::string("cannot create the off-screen frame textures: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(maskTex_, batcher_->keepInside());
    SDL_SetTextureBlendMode(scratch_, batcher_->premultiplied());
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    return true;
}

bool SdlBackend::ToView(int x, int y, float& vx, float& vy) const {
    const float px = static_cast<float>(x) * pointScale_ - static_cast<float>(view_.x);
    const float py = static_cast<float>(y) * pointScale_ - static_cast<float>(view_.y);
    vx = std::clamp(px, 0.0f, static_cast<float>(viewW_));
    vy = std::clamp(static_cast<float>(viewH_) - py, 0.0f, static_cast<float>(viewH_));  // y up
    return px >= 0 && px < static_cast<float>(viewW_) && py >= 0 && py < static_cast<float>(viewH_);
}

BackendEvents SdlBackend::PollEvents() {
    BackendEvents ev;
    SDL_Event e;
    // Nothing is drawn while minimised: sleep until the system has something to say.
    bool waited = minimized_ && SDL_WaitEventTimeout(&e, kHiddenWaitMilliseconds) != 0;
    while (waited || SDL_PollEvent(&e)) {
        waited = false;
        switch (e.type) {
            case SDL_QUIT:
                ev.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!minimized_) ev.minimized = true, minimized_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (minimized_) ev.restored = true, minimized_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        ev.focusLost = true;
                        if (pointerDown_) InputFeed::PointerCancel(), pointerDown_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        ev.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateView();
                        ev.resized = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !pointerDown_) {
                    float x, y;
                    // A press on the bars beside the view is not a touch on the game.
                    if (ToView(e.button.x, e.button.y, x, y)) {
                        InputFeed::PointerDown({x, y});
                        pointerDown_ = true;
                    }
                }
                break;
            case SDL_MOUSEMOTION: {
                float x, y;
                ToView(e.motion.x, e.motion.y, x, y);
                InputFeed::PointerMove({x, y});
                break;
            }
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && pointerDown_) {
                    float x, y;
                    ToView(e.button.x, e.button.y, x, y);
                    InputFeed::PointerUp({x, y});
                    pointerDown_ = false;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                ev.keysPressed.emplace_back(SDL_GetKeyName(e.key.keysym.sym));
                // Escape is the desktop's back button (AC Back is a phone's, through SDL).
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    InputFeed::Back();
                if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                break;
            default:
                break;
        }
    }
    // A world torn down resets Screen to its defaults: keep it at the window's view.
    if (Screen::width() != viewW_ || Screen::height() != viewH_) Screen::SetSize(viewW_, viewH_);
    return ev;
}

void SdlBackend::Draw(const DrawList& list) {
    if (stats_.framesDrawn + stats_.framesSkipped == kWarmupFrames)
        cpuAtWarmup_ = ProcessCpuSeconds();
    if (minimized_) {
        ++stats_.framesSkipped;  // nobody can see it: no drawing, no upload, no present
        return;
    }
    EnsureTargets();
    lastList_ = &list;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Bars only when the window is wider than the view; otherwise the frame's own clear is the
    // only one (each full-window pass costs as much as a full-screen sprite).
    barsCleared_ = view_.x != 0 || view_.y != 0;
    if (barsCleared_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // letterbox bars
        SDL_RenderClear(renderer_);
    }
    const SDL_Rect dst{view_.x, view_.y, view_.w, view_.h};
    const bool masked =
        std::any_of(list.commands().begin(), list.commands().end(),
                    [](const DrawCommand& c) { return c.mask != MaskInteraction::None; });
    // A renderer without custom blending cannot cut masks: those frames are rastered on the CPU.
    softwareFrame_ = softwareFrames_ && masked;
    frameInTarget_ = masked;
    if (softwareFrame_) {
        DrawSoftware(list);
        SDL_RenderCopy(renderer_, softTex_, nullptr, &dst);
    } else if (masked && EnsureOffscreen()) {
        // A masked run is cut out in the scratch and mask textures (or clipped to the mask's
        // outline) and laid straight over the window's view: the rest of the frame needs no
        // off-screen copy.
        frameInTarget_ = false;
        if (DrawGpu(list, nullptr).maskPasses > 0) ++stats_.offscreenFrames;
    } else {
        frameInTarget_ = false;  // (masks without their textures are drawn unmasked)
        DrawGpu(list, nullptr);
    }
    SDL_RenderPresent(renderer_);
    if (stats_.framesDrawn == 0) {
        // Wall-clock time, so the start-up benchmark can compare it with when it launched us.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        Log::Info(
            "[Backend] first present at " +
            std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) +
            " ns");
    }
    ++stats_.framesDrawn;
}

void SdlBackend::DrawSoftware(const DrawList& list) {
    raster_.Draw(list, softFrame_);
    if (!softTex_ || softW_ != softFrame_.width || softH_ != softFrame_.height) {
        // The list's size (a resize stretches one frame on the way out).
        if (softTex_) SDL_DestroyTexture(softTex_);
        softTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     softFrame_.width, softFrame_.height);
        if (!softTex_) return;
        SDL_SetTextureBlendMode(softTex_, SDL_BLENDMODE_NONE);
        softW_ = softFrame_.width;
        softH_ = softFrame_.height;
    }
    SDL_UpdateTexture(softTex_, nullptr, softFrame_.rgba.data(), softFrame_.width * 4);
}

SdlBatcher::FrameStats SdlBackend::DrawGpu(const DrawList& list, SDL_Texture* target) {
    SdlBatcher::Target t;
    t.frame = target;
    t.scratch = scratch_;
    t.mask = maskTex_;
    t.viewport = {view_.x, view_.y, view_.w, view_.h};
    t.width = targetW_;
    t.height = targetH_;
    t.viewOnly = barsCleared_;
    if (recordQuads_ && target == nullptr) frameQuads_.clear();
    const SdlBatcher::FrameStats frame =
        batcher_->Draw(list, t, recordQuads_ ? &frameQuads_ : nullptr);
    stats_.lastQuads = frame.quads;
    stats_.lastBatches = frame.batches;
    stats_.uploads = batcher_->uploads();
    lastClear_ = batcher_->lastClear();
    return frame;
}

bool SdlBackend::SaveFrame(const std::filesystem::path& png, std::string& error) {
    ImageCodec* codec = ImageIO::codec();
    if (!codec) {
        error = "no image encoder is installed";
        return false;
    }
    if (softwareFrame_) return codec->WritePng(png, softFrame_, error);
    if (!frameInTarget_) {
        // The frame went straight to the window, whose pixels are gone after the present:
        // draw the same list once more off-screen to read it back.
        if (!lastList_) {
            error = "no frame has been drawn yet";
            return false;
        }
        if (!EnsureOffscreen()) {
            error = SDL_GetError();
            return false;
        }
        DrawGpu(*lastList_, frame_);
    }
    Image img = Image::Filled(targetW_, targetH_, Color::black());
    SDL_SetRenderTarget(renderer_, frame_);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                                        targetW_ * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        error = SDL_GetError();
        return false;
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;  // the frame is opaque
    return codec->WritePng(png, img, error);
}

}  // namespace engine
