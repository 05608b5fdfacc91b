// Decoding the sprites of the game's first frame (Level_1 as the player first sees it): one
// file after another, as each first use did, against Textures::DecodeAhead, at each bake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScene.h"
#include "Ratios.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace {

// The sprite ids of the first frame's file textures, in draw order, each once.
const std::vector<std::string>& FirstFrameSprites() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        bench::GameScene scene("Level_2", true);
        if (!scene.error.empty() || !scene.render) return out;
        scene.render->Build();
        for (const engine::DrawCommand& c : scene.render->drawList().commands()) {
            if (c.kind != engine::CommandKind::Quad) continue;
            const engine::TextureInfo& info = engine::Textures::Info(c.texture);
            if (info.path.empty() || std::find(out.begin(), out.end(), info.name) != out.end())
                continue;
            out.push_back(info.name);
        }
        return out;
    }();
    return ids;
}

// A fresh texture table holding the first frame's sprites at `scale`, none decoded.
std::vector<engine::TextureId> FreshTextures(int scale) {
    engine::Textures::Reset();
    std::vector<engine::TextureId> ids;
    for (const std::string& sprite : FirstFrameSprites()) {
        const auto path = engine::SpriteRegistry::PathFor(sprite, scale);
        int w = 0, h = 0;
        std::string error;
        if (engine::ImageIO::ReadPngSize(path, w, h, error))
            ids.push_back(engine::Textures::FromFile(sprite, path, w, h));
    }
    return ids;
}

void Run(benchmark::State& state, bool ahead) {
    const int scale = static_cast<int>(state.range(0));
    if (FirstFrameSprites().empty()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    if (!engine::ImageIO::codec()) engine::ImageIO::SetCodec(engine::MakePngCodec());
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<engine::TextureId> ids = FreshTextures(scale);
        files = ids.size();
        state.ResumeTiming();
        if (ahead) {
            engine::Textures::DecodeAhead(ids);
        } else {
            for (engine::TextureId id : ids)
                benchmark::DoNotOptimize(engine::Textures::Pixels(id).rgba.data());
        }
    }
    engine::Textures::Reset();
    state.counters["files"] = static_cast<double>(files);
}

void BM_FirstFrameDecodeSerial(benchmark::State& state) {
    Run(state, false);
}
void BM_FirstFrameDecodeAhead(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FirstFrameDecodeSerial)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFrameDecodeAhead)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding on several threads should take at most 60 % of the one-by-one time.
bench::RatioGoal kDecodeAhead1x("BM_FirstFrameDecodeAhead/1/real_time",
                                "BM_FirstFrameDecodeSerial/1/real_time", 0.6);
bench::RatioGoal kDecodeAhead2x("BM_FirstFrameDecodeAhead/2/real_time",
                                "BM_FirstFrameDecodeSerial/2/real_time", 0.6);

}  // namespace
