// The browser back-end: frames from the page's animation callback, the DrawList serialised
// into one float buffer for the page's canvas drawer (pw-runtime.js), events polled from the
// page's queue.
#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/web/WebAudio.h"
#include "engine/backend/web/WebServices.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/Screen.h"

namespace {

engine::WebBackend* g_backend = nullptr;

// A shown object by its path from a root ("UI/Ingame/Top/Hint"), or null.
engine::GameObject* ShownObject(const char* path) {
    engine::World* world = engine::World::current();
    if (!world || !path) return nullptr;
    const std::string_view p(path);
    const size_t slash = p.find('/');
    engine::GameObject* g = world->FindObject(p.substr(0, slash));
    if (g && slash != std::string_view::npos) {
        engine::Transform* t = g->transform()->Find(p.substr(slash + 1));
        g = t ? t->gameObject() : nullptr;
    }
    return g && g->activeInHierarchy() ? g : nullptr;
}

// Where an object stands in view pixels: a UI rectangle's centre (screen pixels on an overlay
// canvas), else its collider's centre or its position through the main camera.
bool ViewPointOf(engine::GameObject& g, engine::Vector2& out) {
    if (auto* rect = g.GetComponent<engine::RectTransform>()) {
        engine::Canvas::ForceUpdateCanvases();
        const auto c = rect->GetWorldCorners();
        out = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        return true;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::Vector3 w = g.transform()->position();
    if (auto* collider = g.GetComponent<engine::Collider2D>()) {
        const engine::Rect b = collider->bounds();
        w = {b.x + b.width / 2, b.y + b.height / 2, w.z};
    }
    const engine::Vector3 p = camera->WorldToScreenPoint({w.x, w.y, 0});
    out = {p.x, p.y};
    return true;
}

// Whether a press at `p` reaches `g`: it lands on `g`, on one of its children, or on its
// parent (a label that lets presses through to its button).
bool TakesPressAt(engine::GameObject& g, engine::Vector2 p) {
    engine::Graphic* hit = engine::Canvas::RaycastAll(p);
    if (!hit) return false;
    if (hit->transform() == g.transform()->parent()) return true;
    for (engine::Transform* t = hit->transform(); t; t = t->parent())
        if (t == g.transform()) return true;
    return false;
}

// out: x, y in view pixels, then 1 when a press there reaches the object and its groups let it
// answer (UI only).
int WritePlace(engine::GameObject& g, float* out) {
    engine::Vector2 p;
    if (!ViewPointOf(g, p)) return 0;
    out[0] = p.x;
    out[1] = p.y;
    const bool ui = g.GetComponent<engine::RectTransform>() != nullptr;
    out[2] = ui && TakesPressAt(g, p) && engine::GroupsAllowInteraction(&g) ? 1.f : 0.f;
    return 1;
}

// The first shown label, depth first from `t`, whose text is `wanted`.
engine::GameObject* ShownLabel(engine::Transform& t, std::string_view wanted) {
    if (!t.gameObject()->activeInHierarchy()) return nullptr;
    if (auto* text = t.gameObject()->GetComponent<engine::Text>())
        if (text->text == wanted) return t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::GameObject* g = ShownLabel(*t.GetChild(i), wanted)) return g;
    return nullptr;
}

// Page event kinds (pw-runtime.js uses the same numbers).
enum PageEvent { kHidden = 1, kShown = 2, kLeaving = 3 };
// Queued input kinds.
enum QueuedEvent {
    kPointerDown = 1,
    kPointerMove = 2,
    kPointerUp = 3,
    kPointerCancel = 4,
    kResized = 10,
    kFocusLost = 11,
    kFocusGained = 12,
    kPageHidden = 13,
    kPageShown = 14,
};

}  // namespace

// clang-format off
EM_JS(int, pw_js_view_width, (), { return Module.pw.viewWidth(); });
EM_JS(int, pw_js_view_height, (), { return Module.pw.viewHeight(); });
EM_JS(int, pw_js_event_count, (), { return Module.pw.events.length / 3; });
EM_JS(void, pw_js_take_events, (float* out, int count), {
    Module.pw.takeEvents(out >> 2, count);
});
EM_JS(void, pw_js_draw, (const float* data, int length, int width, int height), {
    Module.pw.draw(data >> 2, length, width, height);
});
EM_JS(void, pw_js_texture, (int id, const unsigned char* rgba, int width, int height), {
    Module.pw.texture(id, rgba, width, height);
});
EM_JS(void, pw_js_text, (int index, const char* utf8, int length), {
    Module.pw.setText(index, UTF8ToString(utf8, length));
});
EM_JS(int, pw_js_open_url, (const char* url), {
    return Module.pw.openUrl(UTF8ToString(url)) ? 1 : 0;
});
EM_JS(void, pw_js_sync_files, (), { Module.pw.syncFiles(); });
EM_JS(double, pw_js_splash_seconds, (), { return Module.pw.secondsOnScreen(); });
EM_JS(void, pw_js_start_frames, (), { Module.pw.startFrames(); });
EM_JS(void, pw_js_stop_frames, (), { Module.pw.stopFrames(); });
EM_JS(void, pw_js_fetch_pack, (const char* name, int ticket), {
    Module.pw.fetchPack(UTF8ToString(name), ticket);
});
// clang-format on

extern "C" {
// The page's animation callback.
EMSCRIPTEN_KEEPALIVE void pw_web_frame() {
    if (g_backend) g_backend->OnPageEvent(0);
}
// Visibility and page hide, delivered at once (no animation frames run while hidden).
EMSCRIPTEN_KEEPALIVE void pw_web_page_event(int kind) {
    if (g_backend) g_backend->OnPageEvent(kind);
}
// A pack asked for with pw_js_fetch_pack has been installed (ok) or has failed (why in error).
EMSCRIPTEN_KEEPALIVE void pw_web_pack_done(int ticket, int ok, const char* error) {
    if (g_backend) g_backend->OnPackDone(ticket, ok != 0, error ? error : "");
}
// A world point in view pixels (bottom-left origin) through the main camera, so the page (and
// the browser test that plays recorded solutions) can touch what the game shows. 0 without a
// camera.
EMSCRIPTEN_KEEPALIVE int pw_web_world_to_view(float x, float y, float* out) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0;
    const engine::Vector3 p = camera->WorldToScreenPoint({x, y, 0});
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}
// What a player sees of a named object, so the browser test can press the game's buttons where
// they are drawn: its place (see WritePlace) when it is shown, else 0.
EMSCRIPTEN_KEEPALIVE int pw_web_object_place(const char* path, float* out) {
    engine::GameObject* g = ShownObject(path);
    return g ? WritePlace(*g, out) : 0;
}
// The text of a shown object's label ("" when it is hidden or has none); valid until the next
// call.
EMSCRIPTEN_KEEPALIVE const char* pw_web_object_text(const char* path) {
    static std::string text;
    engine::GameObject* g = ShownObject(path);
    auto* label = g ? g->GetComponent<engine::Text>() : nullptr;
    text = label ? label->text : "";
    return text.c_str();
}
// A font the page loaded late (the Cyrillic one) draws some letters now: measure them again.
EMSCRIPTEN_KEEPALIVE void pw_web_fonts_changed() {
    engine::FontService::FontsChanged();
}
// The place of the first shown label that reads `wanted` (a player looking for a word).
EMSCRIPTEN_KEEPALIVE int pw_web_label_place(const char* wanted, float* out) {
    engine::World* world = engine::World::current();
    if (!world || !wanted) return 0;
    for (const auto& root : world->roots())
        if (engine::GameObject* g = ShownLabel(*root->transform(), wanted))
            return WritePlace(*g, out);
    return 0;
}
}

namespace engine {

WebBackend::WebBackend() {
    g_backend = this;
    UpdateView();
}

WebBackend::~WebBackend() {
    if (g_backend == this) g_backend = nullptr;
}

void WebBackend::UpdateView() {
    viewW_ = std::max(pw_js_view_width(), 1);
    viewH_ = std::max(pw_js_view_height(), 1);
    Screen::SetSize(viewW_, viewH_);
}

BackendEvents WebBackend::PollEvents() {
    BackendEvents ev;
    const int count = pw_js_event_count();
    std::vector<float> events(static_cast<size_t>(count) * 3);
    if (count > 0) pw_js_take_events(events.data(), count);
    for (int i = 0; i < count; ++i) {
        const int kind = static_cast<int>(events[i * 3]);
        const Vector2 p{events[i * 3 + 1], events[i * 3 + 2]};
        switch (kind) {
            case kPointerDown:
                if (!pointerDown_) InputFeed::PointerDown(p), pointerDown_ = true;
                break;
            case kPointerMove:
                InputFeed::PointerMove(p);
                break;
            case kPointerUp:
                if (pointerDown_) InputFeed::PointerUp(p), pointerDown_ = false;
                break;
            case kPointerCancel:
                if (pointerDown_) InputFeed::PointerCancel(), pointerDown_ = false;
                break;
            case kResized:
                UpdateView();
                ev.resized = true;
                break;
            case kFocusLost:
                ev.focusLost = true;
                if (pointerDown_) InputFeed::PointerCancel(), pointerDown_ = false;
                break;
            case kFocusGained:
                ev.focusGained = true;
                break;
            case kPageHidden:
                if (!hidden_) ev.minimized = true, hidden_ = true;
                if (pointerDown_) InputFeed::PointerCancel(), pointerDown_ = false;
                break;
            case kPageShown:
                if (hidden_) ev.restored = true, hidden_ = false;
                break;
            default:
                break;
        }
    }
    // A world torn down resets Screen to its defaults: keep it at the canvas's view.
    if (Screen::width() != viewW_ || Screen::height() != viewH_) Screen::SetSize(viewW_, viewH_);
    return ev;
}

namespace {

void PushAffine(std::vector<float>& out, const Affine2& t) {
    out.insert(out.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty});
}

void PushColor(std::vector<float>& out, Color c) {
    out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

}  // namespace

// Layout of the frame buffer (all floats), read by pw.draw in pw-runtime.js:
//   header: clear r g b, command count, mask group count, mask region count, clip count
//   mask groups: first, count; mask regions: shape, screen affine (6)
//   clips: x y w h (screen pixels, bottom-left origin)
//   commands: kind, mask, maskGroup, clip, then per kind
//     quad: texture, screen affine (6), uv x y w h (texture pixels), tint (4)
//     line: point count, loop, start width, end width (pixels), start colour (4), end colour
//           (4), points (2 each, screen pixels)
//     text: text index, font size (pixels), h align, v align, wrap, box x0 y0 x1 y1, tint (4)
void WebBackend::Draw(const DrawList& list) {
    std::vector<float>& out = buffer_;
    out.clear();
    const Color bg = list.clearColor();
    out.insert(out.end(),
               {bg.r, bg.g, bg.b, static_cast<float>(list.commands().size()),
                static_cast<float>(list.maskGroups().size()),
                static_cast<float>(list.masks().size()), static_cast<float>(list.clips().size())});
    for (const MaskGroup& g : list.maskGroups())
        out.insert(out.end(), {static_cast<float>(g.first), static_cast<float>(g.count)});
    for (const MaskRegion& r : list.masks()) {
        out.push_back(static_cast<float>(r.shape));
        PushAffine(out, list.ToScreen(r.space) * r.transform);
    }
    for (const Rect& c : list.clips())
        out.insert(out.end(), {c.x, c.y, c.width, c.height});

    // Texture ids are handed out afresh when the table is reset: forget the uploads then.
    if (Textures::epoch() != textureEpoch_) {
        textureEpoch_ = Textures::epoch();
        textureVersions_.clear();
    }
    int textIndex = 0;
    for (const DrawCommand& c : list.commands()) {
        out.insert(out.end(), {static_cast<float>(c.kind), static_cast<float>(c.mask),
                               static_cast<float>(c.maskGroup), static_cast<float>(c.clip)});
        switch (c.kind) {
            case CommandKind::Quad: {
                // Upload each texture once, again only when its pixels change.
                const TextureId id = c.texture;
                if (id >= textureVersions_.size()) textureVersions_.resize(id + 1, 0);
                const TextureInfo& info = Textures::Info(id);
                if (textureVersions_[id] != info.version + 1) {
                    const Image& px = Textures::Pixels(id);
                    pw_js_texture(static_cast<int>(id), px.rgba.data(), px.width, px.height);
                    textureVersions_[id] = info.version + 1;
                }
                out.push_back(static_cast<float>(id));
                PushAffine(out, list.ToScreen(c));
                out.insert(out.end(), {c.uv.x, c.uv.y, c.uv.width, c.uv.height});
                PushColor(out, c.tint);
                break;
            }
            case CommandKind::Line: {
                const LineRun& run = list.lines()[c.payload];
                const Affine2 t = list.ToScreen(c.space);
                const float scale = t.lengthScale();
                out.insert(out.end(), {static_cast<float>(run.pointCount), run.loop ? 1.0f : 0.0f,
                                       run.startWidth * scale, run.endWidth * scale});
                PushColor(out, run.startColor * c.tint);
                PushColor(out, run.endColor * c.tint);
                for (std::uint32_t i = 0; i < run.pointCount; ++i) {
                    const Vector2 p = t.Apply(list.linePoints()[run.firstPoint + i]);
                    out.insert(out.end(), {p.x, p.y});
                }
                break;
            }
            case CommandKind::Text: {
                const TextRun& run = list.texts()[c.payload];
                const Affine2 t = list.ToScreen(c.space);
                const Vector2 a = t.Apply(run.box.min()), b = t.Apply(run.box.max());
                pw_js_text(textIndex, run.utf8.data(), static_cast<int>(run.utf8.size()));
                out.insert(out.end(),
                           {static_cast<float>(textIndex++), run.fontSize * t.lengthScale(),
                            static_cast<float>(run.align), static_cast<float>(run.verticalAlign),
                            run.wrap ? 1.0f : 0.0f, std::min(a.x, b.x), std::min(a.y, b.y),
                            std::max(a.x, b.x), std::max(a.y, b.y)});
                PushColor(out, c.tint);
                break;
            }
        }
    }
    pw_js_draw(out.data(), static_cast<int>(out.size()), list.width(), list.height());
}

bool WebBackend::SaveFrame(const std::filesystem::path& png, std::string& error) {
    return SaveFrameAsPng(png, error);
}

std::unique_ptr<Clock> WebBackend::CreateClock() {
    return std::make_unique<RealClock>();
}

std::unique_ptr<AudioOutput> WebBackend::OpenAudio() {
    return std::make_unique<WebAudio>();
}

std::unique_ptr<VibrationDevice> WebBackend::CreateVibration() {
    return MakeWebVibration();
}

bool WebBackend::OpenUrl(const std::string& url, std::string& error) {
    if (pw_js_open_url(url.c_str())) return true;
    error = "the browser blocked the new tab";
    return false;
}

void WebBackend::FileChanged(const std::filesystem::path&) {
    pw_js_sync_files();
}

void WebBackend::FlushFiles() {
    pw_js_sync_files();
}

double WebBackend::splashSeconds() const {
    return pw_js_splash_seconds();
}

void WebBackend::FetchPack(const std::string& name,
                           std::function<void(bool ok, const std::string& error)> done) {
    const int ticket = nextPackTicket_++;
    packFetches_[ticket] = std::move(done);
    pw_js_fetch_pack(name.c_str(), ticket);
}

void WebBackend::OnPackDone(int ticket, bool ok, const std::string& error) {
    auto it = packFetches_.find(ticket);
    if (it == packFetches_.end()) return;
    auto done = std::move(it->second);
    packFetches_.erase(it);
    done(ok, error);
}

void WebBackend::RunFrames(std::function<bool()> frame, std::function<void()> finish) {
    frame_ = std::move(frame);
    finish_ = std::move(finish);
    running_ = true;
    pw_js_start_frames();
}

void WebBackend::Tick(bool paced) {
    if (!running_) return;
    if (paced) {
        // Animation frames come at the display's rate (120 Hz on some phones): keep to the
        // game's target rate, with a little slack for the jitter of the callbacks.
        const int fps = Application::targetFrameRate();
        const double now = emscripten_get_now();
        if (fps > 0 && lastFrameMs_ > 0 && now - lastFrameMs_ < 1000.0 / fps - 2.0) return;
        lastFrameMs_ = now;
    }
    if (!frame_()) End();
}

void WebBackend::End() {
    if (!running_) return;
    running_ = false;
    pw_js_stop_frames();
    // The finish callback may destroy this back-end: move it out first.
    auto finish = std::move(finish_);
    frame_ = nullptr;
    if (finish) finish();
}

void WebBackend::OnPageEvent(int kind) {
    switch (kind) {
        case 0:
            Tick(true);
            break;
        case kHidden:
        case kShown:
            // The page queued the visibility change: one frame delivers pause or resume now.
            Log::Info(kind == kHidden ? "[Web] the page is hidden: pausing"
                                      : "[Web] the page is shown again: resuming");
            Tick(false);
            if (kind == kHidden) FlushFiles();
            break;
        case kLeaving:
            Log::Info("[Web] the page is going away: saving");
            End();
            break;
        default:
            break;
    }
}

}  // namespace engine
