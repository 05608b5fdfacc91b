// The save file utility: log lines, missing and damaged files, crash safety under SIGKILL,
// deletion and background resource loads.
#include "game/data/FileExtend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../engine/storage/TempFolder.h"
#include "game/data/GameDataCodec.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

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

TEST_F(FileExtendTest, DamagedFilesAreMovedAsideUnderNumberedNames) {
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
    const char* asideNames[] = {"GameData.gd.bad", "GameData.gd.bad.1", "GameData.gd.bad.2",
                                "GameData.gd.bad.3"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        WriteText(SavePath(), cases[i]);
        engine::LogCapture log;
        EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
        ASSERT_EQ(log.Count("[LoadData]: Exception: GameData "), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[LoadData]: Exception: GameData "));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, asideNames[i]));
        EXPECT_FALSE(fs::exists(SavePath()));
        // Every earlier damaged save is still there, unchanged.
        for (size_t j = 0; j <= i; ++j)
            EXPECT_EQ(ReadText(tmp / asideNames[j]), cases[j]) << asideNames[j];
    }
    FileExtend::SaveData("GameData", WithStages(1, 3));
    std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->user->brainPoint(), 3);
    EXPECT_EQ(ReadText(tmp / "GameData.gd.bad"), truncated);
}

// Saves that cannot be read at all, in ways the superuser meets too: each is moved aside whole
// and the next save writes a good file.
TEST_F(FileExtendTest, UnreadableSavesAreMovedAsideNotOverwritten) {
    TempFolder outside;
    const std::vector<std::uint8_t> goodBytes = GameDataCodec::Encode(WithStages(2, 7));
    WriteText(outside / "elsewhere.gd", std::string(goodBytes.begin(), goodBytes.end()));
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        int readFault = 0;
    };
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "x"); }},
        {"a read error from the disk",
         [&](const fs::path& p) { WriteText(p, std::string(goodBytes.begin(), goodBytes.end())); },
         EIO},
        {"far larger than any save (sparse)",
         [](const fs::path& p) {
             WriteText(p, "x");
             fs::resize_file(p, FileExtend::kMaxSaveBytes + 1);
         }},
        {"a link to a file outside the data folder",
         [&](const fs::path& p) { fs::create_symlink(outside / "elsewhere.gd", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        engine::DataFolder::SetOverride(dir.path());
        c.make(dir / "GameData.gd");
        engine::LogCapture log;
        {
            std::optional<engine::ScopedFileFault> fault;
            if (c.readFault) fault.emplace(engine::FileOp::Read, c.readFault);
            EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[LoadData]: Exception: GameData "));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "GameData.gd")));
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "GameData.gd.bad")));
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"GameData.gd.bad"}))
            << "the link's target is not copied in";

        FileExtend::SaveData("GameData", WithStages(1, 3));
        std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->user->brainPoint(), 3);
    }
    EXPECT_EQ(ReadText(outside / "elsewhere.gd"), std::string(goodBytes.begin(), goodBytes.end()))
        << "a linked save's target is never written";
}

// The damaged save must survive when it cannot be moved aside either (here the rename is
// refused): the save that follows is not written over it, and moves it once it can.
TEST_F(FileExtendTest, ADamagedSaveThatCannotBeMovedIsNeverWrittenOver) {
    WriteText(SavePath(), "damaged progress");
    engine::LogCapture log;
    {
        engine::ScopedFileFault noRename(engine::FileOp::MoveAside, EBUSY);
        EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "will not be written over"));
        FileExtend::SaveData("GameData", WithStages(1, 3));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[SaveData] Exception: GameData "));
        EXPECT_EQ(ReadText(SavePath()), "damaged progress");
    }
    FileExtend::SaveData("GameData", WithStages(1, 3));
    EXPECT_EQ(ReadText(tmp / "GameData.gd.bad"), "damaged progress");
    std::unique_ptr<GameData> g = FileExtend::LoadData("GameData");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->user->brainPoint(), 3);
}

// A disk too full for a copy does not matter: moving the damaged save aside needs no space.
TEST_F(FileExtendTest, ADamagedSaveIsKeptOnADiskTooFullForACopy) {
    const std::string damaged(5000, 'z');
    WriteText(SavePath(), damaged);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit full = oldLimit;
    full.rlim_cur = 16;  // bytes: no file larger than this can be written
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    EXPECT_EQ(FileExtend::LoadData("GameData"), nullptr);
    FileExtend::SaveData("GameData", WithStages(3, 3));  // fails: the disk is "full"
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadText(tmp / "GameData.gd.bad"), damaged);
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
