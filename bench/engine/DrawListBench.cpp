// Building the frame's draw list: 2,000 sprites (10 of them masked by a lens) walked, sorted
// and emitted.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/world2d/Camera.h"

namespace {

void BM_DrawList2000Sprites(benchmark::State& state) {
    engine::World world;
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform()->SetPosition({0, 0, -10});
    engine::Sprite s;
    s.id = "bench/flat";
    s.texture = engine::Textures::kWhite;
    s.rect = {0, 0, 1, 1};
    s.pixelsPerUnit = 2;
    engine::SpriteRegistry::Register(s);
    auto* lens = engine::GameObject::Create("lens")->AddComponent<engine::SpriteMask>();
    lens->shape = engine::SpriteMaskShape::Circle;
    for (int i = 0; i < 2000; ++i) {
        engine::GameObject* go = engine::GameObject::Create("sprite");
        go->transform()->SetPosition({static_cast<float>(i % 50) * 0.1f - 2.5f,
                                      static_cast<float>(i / 50) * 0.2f - 4.0f,
                                      static_cast<float>(i % 7)});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = engine::ContentId{"bench/flat"};
        r->SetSortingOrder(i % 13);
        if (i % 200 == 0) r->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
    }
    engine::DrawList list;
    for (auto _ : state) {
        engine::RenderSystem::BuildInto(world, list);
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_DrawList2000Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace
