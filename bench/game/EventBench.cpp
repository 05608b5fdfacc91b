// Cost of posting an event on the bus, and a check that posting makes no heap allocation.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "game/foundation/EventDispatcher.h"
#include "engine/core/World.h"

namespace {

class Counter : public engine::Behaviour {
  public:
    long hits = 0;
    void InitLevelHandler(const EventParam& param) { hits += param.empty() ? 1 : 2; }
};

// Ten bound member handlers on one event in the normal band, empty payload.
void BM_EventPost10(benchmark::State& state) {
    engine::World world;
    EventDispatcher* bus = EventDispatcher::Instance();
    std::vector<Counter*> counters;
    for (int i = 0; i < 10; ++i) {
        auto* c = engine::GameObject::Create("Listener")->AddComponent<Counter>();
        bus->RegisterListener(EventID::InitLevel,
                              EventHandler::Bind(c, &Counter::InitLevelHandler));
        counters.push_back(c);
    }
    AllocationCount allocations;
    for (auto _ : state)
        bus->PostEvent(EventID::InitLevel);
    const long made = allocations.sinceStart();
    benchmark::DoNotOptimize(counters.front()->hits);
    state.counters["allocs_per_post"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) state.SkipWithError("PostEvent allocated on the heap");
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_EventPost10);

}  // namespace
