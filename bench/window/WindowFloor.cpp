// The floor for the desktop window's frame cost: a bare SDL2 program with the game's window and
// renderer settings drawing the same textured quads, measured the same way.
//
//     pw_window_floor --replay quads.txt --frames 720     # the quads of a game frame
//     pw_window_floor --size 540x960 --quads 300          # a grid of generic sprites
//     pw_window_floor --size 540x960 --startup            # open, show one frame, quit
//
// The replay file is what the game's window writes with PW_WINDOW_QUADS_FILE set: the view
// size, the clear colour, and per quad its texture size and four vertices. The floor makes a
// texture of each size and draws each quad with its own SDL_RenderGeometry call, the plainest
// use of SDL's renderer. It prints the process CPU per frame (user + system, every thread, the
// GL driver's included) over the frames after a 120-frame warm-up, the figure the game's window
// logs when it closes.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWarmupFrames = 120;
constexpr int kTextures = 4;
constexpr int kTextureSize = 128;

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// Wall-clock time, comparable with `date +%s%N` in the measuring script.
long long EpochNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct ReplayQuad {
    int textureW = 1, textureH = 1;
    SDL_Vertex corners[4];
};

struct Replay {
    int width = 0, height = 0;
    SDL_Color clear{232, 238, 246, 255};
    std::vector<ReplayQuad> quads;
};

bool ReadReplay(const char* path, Replay& r) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "view") {
            int cr = 0, cg = 0, cb = 0;
            std::string clearWord;
            words >> r.width >> r.height >> clearWord >> cr >> cg >> cb;
            r.clear = {static_cast<Uint8>(cr), static_cast<Uint8>(cg), static_cast<Uint8>(cb), 255};
        } else if (kind == "quad") {
            ReplayQuad q;
            words >> q.textureW >> q.textureH;
            for (SDL_Vertex& v : q.corners) {
                int c[4] = {};
                words >> v.position.x >> v.position.y >> v.tex_coord.x >> v.tex_coord.y >> c[0] >>
                    c[1] >> c[2] >> c[3];
                v.color = {static_cast<Uint8>(c[0]), static_cast<Uint8>(c[1]),
                           static_cast<Uint8>(c[2]), static_cast<Uint8>(c[3])};
            }
            if (!words || q.textureW < 1 || q.textureH < 1) return false;
            r.quads.push_back(q);
        }
    }
    return r.width > 0 && r.height > 0 && !r.quads.empty();
}

bool ParseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64;
}

// A soft disc on a transparent square: blended like a sprite, not a flat copy.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, int index, int w, int h) {
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d =
                std::hypot((static_cast<float>(x) - cx) / cx, (static_cast<float>(y) - cy) / cy);
            const Uint8 a = static_cast<Uint8>(std::clamp(1.5f - d, 0.0f, 1.0f) * 255);
            const Uint8 r = static_cast<Uint8>(60 * (index % 4)), g = 140, b = 220;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                (static_cast<Uint32>(a) << 24) | (static_cast<Uint32>(b) << 16) |
                (static_cast<Uint32>(g) << 8) | r;
        }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960, quads = 300, frames = 720;
    Replay replay;
    bool startup = false;
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--startup") {
            startup = true;
            --i;  // takes no value
            continue;
        }
        if (i + 1 >= argc) flag.clear();  // a flag without its value: the usage below
        if (flag == "--size" && ParseSize(argv[i + 1], width, height)) continue;
        if (flag == "--replay" && ReadReplay(argv[i + 1], replay)) {
            width = replay.width;
            height = replay.height;
            quads = static_cast<int>(replay.quads.size());
            continue;
        }
        if (flag == "--quads" && (quads = std::atoi(argv[i + 1])) >= 1) continue;
        if (flag == "--frames" && (frames = std::atoi(argv[i + 1])) > kWarmupFrames) continue;
        std::fprintf(stderr,
                     "usage: pw_window_floor [--replay FILE | --size WxH --quads N>=1] "
                     "[--frames N>%d] [--startup]\n",
                     kWarmupFrames);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pw_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window =
        SDL_CreateWindow("window floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                        SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "pw_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    if (startup) {
        // The start-up floor: the window open and its first frame shown, nothing else.
        SDL_SetRenderDrawColor(renderer, 232, 238, 246, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        std::printf("first present at %lld ns\n", EpochNanoseconds());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }
    std::vector<SDL_Texture*> textures;
    if (replay.quads.empty()) {
        for (int i = 0; i < kTextures; ++i)
            textures.push_back(MakeTexture(renderer, i, kTextureSize, kTextureSize));
    } else {
        for (size_t i = 0; i < replay.quads.size(); ++i)
            textures.push_back(MakeTexture(renderer, static_cast<int>(i), replay.quads[i].textureW,
                                           replay.quads[i].textureH));
    }
    for (SDL_Texture* t : textures)
        if (!t) return 1;
    int dw = width, dh = height;
    SDL_GetRendererOutputSize(renderer, &dw, &dh);

    double cpuAtWarmup = 0;
    const auto budget = std::chrono::duration<double>(1.0 / 60.0);
    for (int frame = 0; frame < frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        if (frame == kWarmupFrames) cpuAtWarmup = ProcessCpuSeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) frame = frames;
        if (!replay.quads.empty()) {
            SDL_SetRenderDrawColor(renderer, replay.clear.r, replay.clear.g, replay.clear.b, 255);
            SDL_RenderClear(renderer);
            static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
            for (size_t q = 0; q < replay.quads.size(); ++q)
                SDL_RenderGeometry(renderer, textures[q], replay.quads[q].corners, 4, kIndices, 6);
        } else {
            SDL_SetRenderDrawColor(renderer, 232, 238, 246, 255);
            SDL_RenderClear(renderer);
            // The first quad covers the window like a level's background; the rest are sprites
            // of a sixth of the width, laid out on a grid and turning a little each frame.
            const SDL_Rect full{0, 0, dw, dh};
            SDL_RenderCopy(renderer, textures[0], nullptr, &full);
            const int side = std::max(8, dw / 6);
            const int columns = std::max(1, dw / side);
            for (int q = 1; q < quads; ++q) {
                const int cell = q - 1;
                const SDL_Rect r{(cell % columns) * side,
                                 ((cell / columns) * side) % std::max(1, dh), side, side};
                SDL_RenderCopyEx(renderer, textures[static_cast<size_t>(q % kTextures)], nullptr,
                                 &r, static_cast<double>((frame + q) % 360), nullptr,
                                 SDL_FLIP_NONE);
            }
        }
        SDL_RenderPresent(renderer);
        // The same pacing as the game's loop where vsync does not hold the frame.
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    const int measured = frames - kWarmupFrames;
    std::printf("floor %dx%d, %d quads: %.3f ms CPU per frame over %d frames\n", dw, dh, quads,
                (ProcessCpuSeconds() - cpuAtWarmup) * 1000.0 / measured, measured);
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
