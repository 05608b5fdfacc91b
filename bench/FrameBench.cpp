// Cost of one frame of the object model with many updating components.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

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
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Objects);

}  // namespace
