// Cost of saving and loading the player data with 100 and 10,000 stages, and the file size
// against what a .NET writer makes of the same graph.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "Ratios.h"

#include "../../tests/game/data/DotNetGameData.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/nrbf/Writer.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace nrbf = engine::nrbf;

// A data manager over a catalogue of `stages` levels with the first half played, in a fresh
// data folder, loaded (first frame) and ready to save.
class SaveFixture {
  public:
    explicit SaveFixture(int stages) {
        char pattern[] = "/tmp/pw-savebench-XXXXXX";
        folder_ = mkdtemp(pattern);
        engine::DataFolder::SetOverride(folder_);
        engine::Log::SetConsoleEnabled(false);
        world_.emplace();
        manager_ = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        StagesAsset& catalogue = *DataManager::stagesAsset();
        catalogue.AddLevel(stages);
        for (int i = 0; i < stages / 2; ++i) {
            catalogue.list[static_cast<size_t>(i)].isUnlocked = true;
            catalogue.list[static_cast<size_t>(i)].winCount = 1;
        }
        world_->Step();
        catalogue.StageSelect(stages / 2 - 1);
        DataManager::userData()->SetBrainPoint(120);
        DataManager::userData()->SetDayOpenApp("06/01/2025");
    }
    ~SaveFixture() {
        world_.reset();
        engine::DataFolder::Reset();
        engine::Log::SetConsoleEnabled(true);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    DataManager& manager() { return *manager_; }
    const std::string& folder() const { return folder_; }
    std::uintmax_t fileSize() const { return fs::file_size(fs::path(folder_) / "GameData.gd"); }

  private:
    std::string folder_;
    std::optional<engine::World> world_;
    DataManager* manager_ = nullptr;
};

// DataManager::Save: copy the catalogue, encode, write to a temporary file, flush, rename.
void BM_Save(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        fixture.manager().Save();
    state.counters["file_bytes"] = static_cast<double>(fixture.fileSize());
    state.counters["dotnet_bytes"] =
        static_cast<double>(nrbf::Write(savetest::DotNetGraph(*DataManager::gameData())).size());
}
BENCHMARK(BM_Save)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// DataManager::Load: read, decode, merge into the catalogue, notify.
void BM_Load(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    fixture.manager().Save();
    for (auto _ : state)
        fixture.manager().Load();
    state.counters["file_bytes"] = static_cast<double>(fixture.fileSize());
}
BENCHMARK(BM_Load)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The codec alone (no disk): encode and decode in memory, against a memcpy of the same bytes.
void BM_Encode(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    GameData data;
    data.stages = DataManager::stagesAsset()->stageSaveList();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = GameDataCodec::Encode(data);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Encode)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    GameData data;
    data.stages = DataManager::stagesAsset()->stageSaveList();
    const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::Decode(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor of the codec: copying the save's bytes into a fresh buffer.
void BM_SaveMemcpy(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    GameData data;
    data.stages = DataManager::stagesAsset()->stageSaveList();
    const std::vector<std::uint8_t> bytes = GameDataCodec::Encode(data);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveMemcpy)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor of a whole save: a file of the save's size written to a temporary name, flushed,
// renamed over the old one and the folder flushed, in the same folder.
void BM_SaveFileFloor(benchmark::State& state) {
    SaveFixture fixture(static_cast<int>(state.range(0)));
    fixture.manager().Save();
    const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fixture.fileSize()), 0x5A);
    const fs::path folder = fs::path(fixture.folder());
    const std::string temp = (folder / ".floor.tmp").string();
    const std::string target = (folder / "floor.bin").string();
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("cannot write the floor file");
            break;
        }
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}
BENCHMARK(BM_SaveFileFloor)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The codec's goal is at least 150 MB/s each way (the benchmark lines print the rate); memcpy of
// the same bytes runs at 30-45 GB/s here, so that is about 200-300 times its time.
bench::RatioGoal kEncodeVsMemcpy("BM_Encode/10000", "BM_SaveMemcpy/10000", 250);
bench::RatioGoal kDecodeVsMemcpy("BM_Decode/10000", "BM_SaveMemcpy/10000", 250);
bench::RatioGoal kSaveVsFile("BM_Save/10000/real_time", "BM_SaveFileFloor/10000/real_time", 3);

}  // namespace
