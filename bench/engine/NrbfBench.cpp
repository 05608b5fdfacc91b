// Benchmarks of the MS-NRBF writer and reader on a GameData-shaped save with N stages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/storage/nrbf/Reader.h"
#include "engine/storage/nrbf/Writer.h"

namespace {

namespace nrbf = engine::nrbf;

constexpr const char* kLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// GameData { user, stages: List<StageData> (grown by Add), typeMap, isSetupRemoteConfig }.
nrbf::Value MakeSave(int stageCount) {
    std::vector<nrbf::Value> stages;
    stages.reserve(static_cast<std::size_t>(stageCount));
    for (int i = 1; i <= stageCount; ++i) {
        const std::string n = std::to_string(i);
        stages.push_back(nrbf::ClassBuilder("StageData", kLibrary)
                             .Int32("level", i)
                             .Single("percentPass", 0.5f)
                             .Int32("failCount", -1)
                             .Int32("winCount", i % 4)
                             .String("name", "Level_" + n)
                             .String("id", "stage-" + n)
                             .String("idThumb", "thumb-" + n)
                             .Int32("index", i - 1)
                             .String("description", std::nullopt)
                             .Member("unlockType", nrbf::MakeEnum("UnlockType", kLibrary, 4))
                             .Int32("unlockPrice", 1)
                             .Bool("isUnlocked", i < stageCount / 2)
                             .Bool("isSelected", i == stageCount / 2)
                             .Int32("count", 0)
                             .Int32("countHit", 0)
                             .Int32("unlockPay", 0)
                             .Build());
    }
    const nrbf::Value user = nrbf::ClassBuilder("UserData", kLibrary)
                                 .Bool("_isRemovedAds", false)
                                 .Int32("_brainPoint", 120)
                                 .Int32("_currentIndexReward", 3)
                                 .String("_dayReceiveDailyReward", "05/01/2024")
                                 .String("_dayOpenApp", "05/02/2024")
                                 .Bool("_isReceivedDailyReward", true)
                                 .Bool("_isLockCheckIndex", false)
                                 .Build();
    return nrbf::ClassBuilder("GameData", kLibrary)
        .Member("user", user)
        .Member("stages",
                nrbf::MakeList(nrbf::TypeInfo::Class("StageData", kLibrary), std::move(stages)))
        .Int32("typeMap", -1)
        .Bool("isSetupRemoteConfig", false)
        .Build();
}

void BM_NrbfWrite(benchmark::State& state) {
    const nrbf::Value save = MakeSave(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out = nrbf::Write(save);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NrbfWrite)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_NrbfRead(benchmark::State& state) {
    const std::vector<uint8_t> file = nrbf::Write(MakeSave(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        nrbf::Document doc = nrbf::Read(file);
        benchmark::DoNotOptimize(doc.root.AsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(file.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NrbfRead)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
