// Back-end choice on the desktop: the off-screen back-end or the SDL2 window.
#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/OffscreenServices.h"
#include "platform/core/Log.h"
#if PW_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#endif

namespace engine {

// Chooses the off-screen back-end on request, otherwise the SDL2 window if the build includes it.
// CreateBackend first installs the image codec and font service, which both choices share. Only
// empty slots are filled, so a codec or font service set earlier is kept.
void InstallOffscreenServices() {
    if (!ImageIO::codec()) ImageIO::SetCodec(MakeSdlImageCodec());
    if (!FontService::current()) FontService::Install(MakeSdlFontService());
}

std::unique_ptr<Backend> CreateBackend(bool headless, int width, int height) {
    InstallOffscreenServices();
    if (headless) return std::make_unique<HeadlessBackend>(width, height);
#if PW_HAVE_SDL
    return SdlBackend::Open(width, height);
#else
    Log::Error("this build has no window back-end (SDL2 was not found): run with --headless");
    return nullptr;
#endif
}

}  // namespace engine
