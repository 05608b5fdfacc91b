// Back-end choice on the desktop: the off-screen back-end or the SDL2 window.
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/OffscreenServices.h"
#include "engine/backend/headless/PngCodec.h"
#include "engine/core/Log.h"
#if PW_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace engine {

void InstallOffscreenServices() {
    if (!ImageIO::codec()) ImageIO::SetCodec(MakePngCodec());
    if (!FontService::current()) FontService::Install(MakeSdlFontService());
}

std::unique_ptr<Backend> CreateBackend(bool headless, int width, int height,
                                       [[maybe_unused]] bool open) {
    InstallOffscreenServices();
    if (headless) return std::make_unique<HeadlessBackend>(width, height);
#if PW_HAVE_SDL
    if (!open) return SdlBackend::Create(width, height);
    return SdlBackend::Open(width, height);
#else
    Log::Error("this build has no window back-end (SDL2 was not found): run with --headless");
    return nullptr;
#endif
}

}  // namespace engine
