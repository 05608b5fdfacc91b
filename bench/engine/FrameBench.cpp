// Cost of one frame of the object model with many updating components.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Spinner : public engine::Behaviour {
  public:
    float angle = 0;
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_Frame1000Objects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i)
        engine::GameObject::Create("Spinner " + std::to_string(i))->AddComponent<Spinner>();
    world.Step();  // run the Starts
    for (auto _ : state)
        world.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Objects);

}  // namespace

#include "engine/backend/Backend.h"
#include "engine/core/Content.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/SceneLoader.h"

namespace {

// One headless frame of the sandbox scene: objects, sequences, tweens, skeleton and draw list.
void BM_SandboxHeadlessFrame(benchmark::State& state) {
    auto backend = engine::CreateBackend(true, 540, 960);
    engine::World world;
    engine::PointerRouter::Install(world);
    engine::RenderSystem render(world);
    auto loaded = engine::LoadSceneFromFile(engine::Content::Path("scenes/Sandbox.json"));
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    world.Run(2);
    for (auto _ : state) {
        backend->PollEvents();
        world.Step();
        backend->Draw(render.drawList());
    }
}
BENCHMARK(BM_SandboxHeadlessFrame);

}  // namespace
