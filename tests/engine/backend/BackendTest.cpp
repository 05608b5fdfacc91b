// ConnectBackend wires a back-end's services into the engine, and DisconnectBackend removes them.
#include "engine/backend/Backend.h"

#include <gtest/gtest.h>

#include "engine/assets/ContentPacks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Url.h"
#include "engine/core/World.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

class FakeAudio final : public AudioOutput {
  public:
    std::string_view name() const override { return "fake"; }
    int sampleRate() const override { return 8000; }
    int FramesToMix(double) override { return 0; }
    bool wantsSamples() const override { return false; }
    void Submit(const float*, int) override {}
};

class CountingVibration final : public VibrationDevice {
  public:
    explicit CountingVibration(int& count) : count_(count) {}
    void Haptic(HapticType, bool, bool) override { ++count_; }
    void Vibrate() override { ++count_; }

  private:
    int& count_;
};

class FakeBackend final : public Backend {
  public:
    bool headless() const override { return true; }
    int width() const override { return 10; }
    int height() const override { return 10; }
    BackendEvents PollEvents() override { return {}; }
    void Draw(const DrawList&) override {}
    bool SaveFrame(const std::filesystem::path&, std::string&) override { return false; }
    std::unique_ptr<Clock> CreateClock() override { return std::make_unique<HeadlessClock>(); }
    std::unique_ptr<AudioOutput> OpenAudio() override {
        if (!withAudio) return nullptr;
        return std::make_unique<FakeAudio>();
    }
    std::unique_ptr<VibrationDevice> CreateVibration() override {
        return std::make_unique<CountingVibration>(vibrations);
    }
    bool opensUrls() const override { return true; }
    bool OpenUrl(const std::string& url, std::string&) override {
        urls.push_back(url);
        return true;
    }
    void FileChanged(const std::filesystem::path& p) override { changed.push_back(p); }
    bool fetchesPacks() const override { return true; }
    void FetchPack(const std::string& name,
                   std::function<void(bool, const std::string&)> done) override {
        packs.push_back(name);
        done(true, "");
    }

    bool withAudio = true;
    int vibrations = 0;
    std::vector<std::string> urls;
    std::vector<std::filesystem::path> changed;
    std::vector<std::string> packs;
};

std::filesystem::path TempFolder() {
    auto dir = std::filesystem::path(testing::TempDir()) /
               ("pw-backend-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(BackendTest, ConnectingRoutesAudioVibrationUrlsFileChangesAndPacksToTheBackEnd) {
    const auto dir = TempFolder();
    FakeBackend backend;
    {
        World world(backend.CreateClock());
        ConnectBackend(backend, world);
        EXPECT_EQ(AudioSystem::Of(world).output().name(), "fake");
        Handheld::Vibrate();
        Haptics::Play(HapticType::Success);
        EXPECT_EQ(backend.vibrations, 2);
        EXPECT_TRUE(Url::Open("https://example.com/a"));
        EXPECT_FALSE(Url::Open("file:///etc/passwd"));  // checked before the back-end sees it
        EXPECT_EQ(backend.urls, std::vector<std::string>{"https://example.com/a"});
        ASSERT_TRUE(WriteFileAtomic(dir / "save.gd", std::string_view("x")));
        ASSERT_TRUE(RemoveFile(dir / "save.gd"));
        EXPECT_EQ(backend.changed,
                  (std::vector<std::filesystem::path>{dir / "save.gd", dir / "save.gd"}));
        ContentPacks::Request("Level_2");
        EXPECT_EQ(backend.packs, std::vector<std::string>{"Level_2"});
        EXPECT_TRUE(ContentPacks::Settled("Level_2"));
        DisconnectBackend();
        EXPECT_FALSE(ContentPacks::hasFetcher());
        ASSERT_TRUE(WriteFileAtomic(dir / "prefs.json", std::string_view("{}")));
        EXPECT_EQ(backend.changed.size(), 2u);
        EXPECT_TRUE(Url::Open("https://example.com/b"));  // logged only now
        EXPECT_EQ(backend.urls.size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

TEST(BackendTest, WithoutASoundDeviceTheWorldKeepsTheNullOutput) {
    FakeBackend backend;
    backend.withAudio = false;
    World world(backend.CreateClock());
    ConnectBackend(backend, world);
    EXPECT_EQ(AudioSystem::Of(world).output().name(), "null");
    DisconnectBackend();
}

TEST(BackendTest, TheNullOutputTakesFramesAtThePaceOfRealTime) {
    NullAudio out(44100);
    int total = 0;
    for (int i = 0; i < 60; ++i)
        total += out.FramesToMix(1.0 / 60.0);
    EXPECT_EQ(total, 44100);
    EXPECT_EQ(out.FramesToMix(0), 0);
    EXPECT_EQ(out.FramesToMix(-1), 0);
    EXPECT_FALSE(out.wantsSamples());
}

TEST(BackendTest, RunFramesLoopsUntilTheFrameSaysStopThenFinishesOnce) {
    FakeBackend backend;
    int frames = 0, finished = 0;
    backend.RunFrames([&] { return ++frames < 5; }, [&] { ++finished; });
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace engine
