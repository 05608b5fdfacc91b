// The save file utility: log lines, missing and damaged files, crash safety under SIGKILL,
// deletion and background resource loads.
#include "data/FileExtend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <regex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "../platform/storage/TempFolder.h"
#include "data/GameDataCodec.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;
namespace fs = std::filesystem;

namespace {

GameData WithStages(int stages, int brainPoint) {
    GameData g;
    g.user->SetBrainPoint(brainPoint);
    for (int i = 0; i < stages; ++i) {
        StageData s;
        s.index = i;
        s.level = i + 1;
        s.name = s.id = "Level_" + std::to_string(i + 1);
        s.isUnlocked = i < stages / 2;
        g.stages.push_back(std::move(s));
    }
    return g;
}

class FileExtendTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::DataFolder::SetOverride(tmp.path()); }
    void TearDown() override { engine::DataFolder::Reset(); }

    fs::path SavePath() const { return tmp / "GameData.gd"; }

    TempFolder tmp;
};

// Hosts sequences in tests.
class Host : public engine::Behaviour {};

}  // namespace

TEST_F(FileExtendTest, FileNameToPathIsInTheDataFolder) {
    EXPECT_EQ(FileExtend::FileNameToPath("GameData.gd"), SavePath());
}

TEST_F(FileExtendTest, SaveLogsTheDateOnlyWhenReplacingAFile) {
    engine::LogCapture log;
    FileExtend::SaveData("GameData", WithStages(3, 1));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "[SaveData] Done: GameData\n" + SavePath().string());

    log.Clear();
    FileExtend::SaveData("GameData", WithStages(3, 2));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::regex withDate(
        R"(\[SaveData\] Done: GameData \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\n)" +
        std::regex_replace(SavePath().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"));
    EXPECT_TRUE(std::regex_match(log.lines()[0].text, withDate)) << log.lines()[0].text;

    std::unique_ptr<GameData> back = FileExtend::LoadData("GameData");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->user->brainPoint(), 2);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"GameData.gd"});  // no temporary left
}

TEST_F(FileExtendTest, MissingFileIsAWarningAndNull) {
    engine::LogCapture log;
    EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[LoadData] Error GameData NOT found"));
    EXPECT_TRUE(tmp.Entries().empty());
}

TEST_F(FileExtendTest, LoadedFileLogsDone) {
    FileExtend::SaveData("GameData", WithStages(2, 7));
    engine::LogCapture log;
    std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->stages.size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[LoadData] Done: GameData"));
}

TEST_F(FileExtendTest, DamagedFilesAreLeftAloneAndCopiedAside) {
    const std::vector<std::uint8_t> good = GameDataCodec::Encode(WithStages(4, 9));
    const std::string truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    GameData wrongRootSource;
    std::vector<std::uint8_t> wrongRoot = GameDataCodec::Encode(wrongRootSource);
    // Rename the root class "GameData" to "GameDate" (same length): a root of another type.
    const std::string name = "GameData";
    auto at = std::search(wrongRoot.begin(), wrongRoot.end(), name.begin(), name.end());
    ASSERT_NE(at, wrongRoot.end());
    at[7] = 'e';
    const std::string cases[] = {truncated, std::string(wrongRoot.begin(), wrongRoot.end()),
                                 "not a save file at all", ""};
    for (const std::string& bytes : cases) {
        WriteText(SavePath(), bytes);
        fs::remove(tmp / "GameData.gd.bad");
        engine::LogCapture log;
        EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
        ASSERT_EQ(log.Count("[LoadData]: Exception: GameData "), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[LoadData]: Exception: GameData "));
        EXPECT_EQ(ReadText(SavePath()), bytes);
        EXPECT_EQ(ReadText(tmp / "GameData.gd.bad"), bytes);
    }
    // The next save replaces the damaged file; the copy stays.
    FileExtend::SaveData("GameData", WithStages(1, 3));
    std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->user->brainPoint(), 3);
    EXPECT_TRUE(fs::exists(tmp / "GameData.gd.bad"));
}

TEST_F(FileExtendTest, SaveFailureIsOnlyLogged) {
    const fs::path notAFolder = tmp / "file";
    WriteText(notAFolder, "x");
    engine::DataFolder::SetOverride(notAFolder);
    engine::LogCapture log;
    EXPECT_NO_THROW(FileExtend::SaveData("GameData", WithStages(1, 1)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SaveData] Exception: GameData "));
    EXPECT_FALSE(log.Contains("[SaveData] Done"));
}

TEST_F(FileExtendTest, DeleteRemovesAFileAndLogsFailures) {
    FileExtend::SaveData("GameData", WithStages(1, 1));
    FileExtend::Delete(SavePath());
    EXPECT_FALSE(fs::exists(SavePath()));
    engine::LogCapture log;
    FileExtend::Delete(SavePath());  // already gone: nothing to report
    EXPECT_TRUE(log.lines().empty());
    fs::create_directory(tmp / "folder");
    FileExtend::Delete(tmp / "folder");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[WWWWHeper] + Delete: "));
    EXPECT_TRUE(fs::exists(tmp / "folder"));
}

// A child process saves two different states in turn, as fast as it can, and is killed at a
// random moment inside a save. After every kill the file must read back as one of the two.
// The states are encoded once up front so that the child spends its time writing files (where
// a kill can tear one) rather than encoding; they are large so that any writer needs many
// write calls.
TEST_F(FileExtendTest, KillDuringSaveLeavesOldOrNewState) {
    using Clock = std::chrono::steady_clock;
    const GameData a = WithStages(3000, 111);
    const GameData b = WithStages(1000, 222);  // smaller: a torn write would leave A's tail
    const std::vector<std::uint8_t> bytesA = GameDataCodec::Encode(a);
    const std::vector<std::uint8_t> bytesB = GameDataCodec::Encode(b);
    engine::Log::SetConsoleEnabled(false);
    const Clock::time_point before = Clock::now();
    FileExtend::SaveBytes("GameData", bytesA);
    const auto saveTime = Clock::now() - before;
    std::mt19937 rng(20240601);
    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            for (int i = 0;; ++i) {
                FileExtend::SaveBytes("GameData", i % 2 ? bytesA : bytesB);
                const char tick = 1;
                if (write(pipeFds[1], &tick, 1) != 1) _exit(1);
            }
        }
        close(pipeFds[1]);
        // The child has just finished a save and begun the next: kill it somewhere inside that
        // one (the wait is a spin on the clock, a point in time rather than a pause).
        char tick;
        ASSERT_EQ(read(pipeFds[0], &tick, 1), 1);
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            saveTime * std::uniform_real_distribution<double>(0.0, 1.5)(rng));
        for (const Clock::time_point until = Clock::now() + wait; Clock::now() < until;) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        EXPECT_TRUE(WIFSIGNALED(status));

        std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
        ASSERT_NE(g, nullptr) << "round " << round;
        const int points = g->user->brainPoint();
        ASSERT_TRUE(points == 111 || points == 222) << points;
        const GameData& expected = points == 111 ? a : b;
        ASSERT_EQ(g->stages.size(), expected.stages.size());
        EXPECT_EQ(g->stages.back().name, expected.stages.back().name);
    }
    engine::Log::SetConsoleEnabled(true);
    EXPECT_FALSE(fs::exists(tmp / "GameData.gd.bad"));
}

TEST_F(FileExtendTest, DOLoadResReportsSuccessNotFoundAndFail) {
    TempFolder content;
    const fs::path savedRoot = engine::Content::Root();
    engine::Content::SetRoot(content.path());
    fs::create_directories(content / "notes");
    WriteText(content / "notes" / "hello.txt", "hi there");

    engine::World world;
    Host* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    struct Result {
        int calls = 0;
        FileStatus status = FileStatus::Download;
        std::string text;
    };
    Result found, missing, wrongKind;
    host->StartSequence(FileExtend::DOLoadRes<engine::TextAsset>(
        [&](std::shared_ptr<engine::TextAsset> t, FileStatus s) {
            ++found.calls;
            found.status = s;
            if (t) found.text = t->text;
        },
        "notes/hello"));
    host->StartSequence(FileExtend::DOLoadRes<engine::TextAsset>(
        [&](std::shared_ptr<engine::TextAsset> t, FileStatus s) {
            ++missing.calls;
            missing.status = s;
            EXPECT_EQ(t, nullptr);
        },
        "notes/absent"));
    struct Texture {};
    host->StartSequence(FileExtend::DOLoadRes<Texture>(
        [&](std::shared_ptr<Texture> t, FileStatus s) {
            ++wrongKind.calls;
            wrongKind.status = s;
            EXPECT_EQ(t, nullptr);
        },
        "notes/hello"));
    // A kind the resources cannot hold fails at once; the others complete in a later frame.
    EXPECT_EQ(wrongKind.calls, 1);
    EXPECT_EQ(wrongKind.status, FileStatus::Fail);
    EXPECT_EQ(found.calls, 0);
    // The load runs on a worker thread and is checked once per frame.
    for (int i = 0; i < 20000 && (found.calls == 0 || missing.calls == 0); ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world.Run(3);
    EXPECT_EQ(found.calls, 1);
    EXPECT_EQ(found.status, FileStatus::Success);
    EXPECT_EQ(found.text, "hi there");
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(missing.status, FileStatus::NotFound);
    EXPECT_EQ(wrongKind.calls, 1);
    engine::Content::SetRoot(savedRoot);
}
