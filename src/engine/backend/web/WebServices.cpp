// Images, fonts, vibration, upper-casing and back-end choice in the browser build.
#include "engine/backend/web/WebServices.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessInfo.h"
#include "engine/localization/TextCase.h"
#include "engine/render/PngEncoder.h"
#include "engine/storage/Files.h"
#include "engine/world2d/Screen.h"

// clang-format off
EM_JS(int, pw_js_image_size, (const char* path, int* size), {
    return Module.pw.imageSize(UTF8ToString(path), size >> 2) ? 1 : 0;
});
EM_JS(void, pw_js_image_pixels, (const char* path, unsigned char* out), {
    Module.pw.imagePixels(UTF8ToString(path), out);
});
EM_JS(void, pw_js_measure, (const char* utf8, float size, float wrap, float* out), {
    Module.pw.measureText(UTF8ToString(utf8), size, wrap, out >> 2);
});
EM_JS(int, pw_js_rasterize, (const char* utf8, float size, float wrap, int align, int* dims), {
    return Module.pw.rasterizeText(UTF8ToString(utf8), size, wrap, align, dims >> 2) ? 1 : 0;
});
EM_JS(void, pw_js_rasterized_pixels, (unsigned char* out), { Module.pw.rasterizedPixels(out); });
EM_JS(int, pw_js_vibrate, (int ms), { return Module.pw.vibrate(ms) ? 1 : 0; });
EM_JS(char*, pw_js_upper, (const char* utf8, const char* language), {
    // Copied into the module's heap by hand: this toolchain's runtime has no stringToNewUTF8.
    const text = Module.pw.upper(UTF8ToString(utf8), UTF8ToString(language));
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(int, pw_js_canvas_pixels, (unsigned char* out, int width, int height), {
    return Module.pw.canvasPixels(out, width, height) ? 1 : 0;
});
// clang-format on

namespace engine {
namespace {

class WebImageCodec final : public ImageCodec {
  public:
    bool Decode(const std::filesystem::path& path, Image& out, std::string& error) override {
        int size[2] = {0, 0};
        const std::string p = path.lexically_normal().string();
        if (!pw_js_image_size(p.c_str(), size)) {
            error = "the page has not decoded this image";
            return false;
        }
        out.width = size[0];
        out.height = size[1];
        out.rgba.assign(static_cast<size_t>(size[0]) * size[1] * 4, 0);
        pw_js_image_pixels(p.c_str(), out.rgba.data());
        return true;
    }
    bool WritePng(const std::filesystem::path& path, const Image& image,
                  std::string& error) override {
        FileResult r = WriteFileAtomic(path, EncodePng(image));
        if (!r) error = r.error;
        return r.ok();
    }
};

class WebFontService final : public FontService {
  public:
    Vector2 Measure(std::string_view utf8, float sizePx, float wrapWidthPx) override {
        float out[2] = {0, 0};
        const std::string text(utf8);
        pw_js_measure(text.c_str(), sizePx, wrapWidthPx, out);
        return {out[0], out[1]};
    }
    bool Rasterize(std::string_view utf8, float sizePx, float wrapWidthPx, HorizontalAlign align,
                   Image& out) override {
        int dims[2] = {0, 0};
        const std::string text(utf8);
        if (text.empty() ||
            !pw_js_rasterize(text.c_str(), sizePx, wrapWidthPx, static_cast<int>(align), dims))
            return false;
        out.width = dims[0];
        out.height = dims[1];
        out.rgba.assign(static_cast<size_t>(dims[0]) * dims[1] * 4, 0);
        pw_js_rasterized_pixels(out.rgba.data());
        return true;
    }
};

// Pulse lengths in milliseconds: light taps for selections and impacts, longer for outcomes.
int PulseMs(HapticType type) {
    switch (type) {
        case HapticType::Selection:
        case HapticType::LightImpact:
        case HapticType::SoftImpact:
            return 10;
        case HapticType::MediumImpact:
        case HapticType::RigidImpact:
            return 20;
        case HapticType::HeavyImpact:
        case HapticType::Success:
            return 30;
        case HapticType::Warning:
        case HapticType::Failure:
            return 50;
    }
    return 20;
}

class WebVibration final : public VibrationDevice {
  public:
    void Haptic(HapticType type, bool, bool) override {
        // A browser has no haptics engine, only the motor: a short pulse stands for each kind.
        if (!pw_js_vibrate(PulseMs(type)))
            Log::Info("[Haptics] " + std::string(HapticTypeName(type)) + " (no vibration here)");
    }
    void Vibrate() override {
        if (!pw_js_vibrate(400)) Log::Info("[Vibration] Vibrate (no vibration here)");
    }
};

}  // namespace

std::shared_ptr<ImageCodec> MakeWebImageCodec() {
    return std::make_shared<WebImageCodec>();
}

std::shared_ptr<FontService> MakeWebFontService() {
    return std::make_shared<WebFontService>();
}

std::unique_ptr<VibrationDevice> MakeWebVibration() {
    return std::make_unique<WebVibration>();
}

namespace {

std::string BrowserUpper(std::string_view utf8, std::string_view localeCode) {
    const std::string text(utf8), lang(localeCode);
    char* upper = pw_js_upper(text.c_str(), lang.c_str());
    std::string out;
    if (upper) {
        out = upper;
        std::free(upper);
    } else {  // the page could not map it: ASCII letters only, as without locale rules
        out = text;
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

void InstallWebUpperCaser() {
    TextCase::SetUpperFunction(&BrowserUpper);
}

bool SaveFrameAsPng(const std::filesystem::path& png, std::string& error) {
    Image frame;
    frame.width = Screen::width();
    frame.height = Screen::height();
    frame.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
    if (!pw_js_canvas_pixels(frame.rgba.data(), frame.width, frame.height)) {
        error = "the canvas cannot be read back";
        return false;
    }
    FileResult r = WriteFileAtomic(png, EncodePng(frame));
    if (!r) error = r.error;
    return r.ok();
}

// --- the engine's platform entry points in the browser ---------------------------------------

std::filesystem::path ExecutableDir() {
    return {};  // a page has no executable: the content is packed at PW_CONTENT_DIR
}

bool ThreadsAvailable() {
    return false;  // built without pthreads: no SharedArrayBuffer, no special page headers
}

bool ProcessIsAlive(long pid) {
    return pid == static_cast<long>(::getpid());  // the page is the only process
}

// A page has no child processes: the work runs here, one share after another.
int RunInChildProcesses(int count, const std::function<int(int)>& work, std::string&) {
    int worst = 0;
    for (int i = 0; i < count; ++i)
        worst = std::max(worst, work(i));
    return worst;
}

// One page runs one game: there is no second process to keep out of the data folder, and the
// page has no signals.
FileLockResult LockFile(const std::filesystem::path&) {
    FileLockResult out;
    out.handle = 0;
    return out;
}

void UnlockFile(int) {}

void InstallQuitSignalHandlers() {}

// A page has no crash signals to catch; the browser's console shows what went wrong.
void SetCrashNote(std::string_view) {}

bool QuitSignalReceived() {
    return false;
}

void ClearQuitSignal() {}

RuntimePlatform BuildPlatform() {
    return RuntimePlatform::WebGL;
}

std::tm LocalCalendarTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);  // the page's time zone, through Emscripten's libc
    return local;
}

void InstallOffscreenServices() {
    if (!ImageIO::codec()) ImageIO::SetCodec(MakeWebImageCodec());
    if (!FontService::current()) FontService::Install(MakeWebFontService());
}

std::unique_ptr<Backend> CreateBackend(bool headless, int width, int height, bool /*open*/) {
    InstallOffscreenServices();
    InstallWebUpperCaser();
    if (headless) return std::make_unique<HeadlessBackend>(width, height);
    return std::make_unique<WebBackend>();
}

}  // namespace engine
