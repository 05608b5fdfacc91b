// The puzzlewink executable as a whole: running a scene headless, bad scenes, bad flags, --dump,
// and the data folder under a file-size limit or with a link in place of the log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../platform/storage/TempFolder.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// `shellPrefix` runs first in the same shell (a resource limit, for example).
RunResult RunGame(const std::string& args, const std::string& shellPrefix = "") {
    RunResult r;
    std::string cmd = shellPrefix + std::string(PW_GAME_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.output.append(buf.data(), n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class MainCommandTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) { return (dir / name).string(); }
    engine::testing::TempFolder tmp;
    const std::filesystem::path& dir = tmp.path();
};

TEST_F(MainCommandTest, RunsTheSandboxHeadlessForNFrames) {
    RunResult r =
        RunGame("--headless --frames 30 --scene scenes/Sandbox.json --data-dir " + Path("data"));
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(MainCommandTest, GameSceneSavesOnQuitAndTheNextRunLoadsIt) {
    const std::string data = Path("data");
    RunResult first = RunGame("--headless --frames 60 --data-dir " + data);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("[LoadData] Error GameData NOT found"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "GameData.gd"));
    RunResult second = RunGame("--headless --frames 60 --data-dir " + data);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("[LoadData] Done: GameData"), std::string::npos) << second.output;
}

TEST_F(MainCommandTest, MalformedSceneIsReportedAndFails) {
    std::ofstream(Path("bad.json"))
        << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    RunResult r = RunGame("--headless --frames 5 --scene " + Path("bad.json") + " --data-dir " +
                          Path("data"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("bad.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("NoSuchThing"), std::string::npos) << r.output;
}

TEST_F(MainCommandTest, BadFlagPrintsUsageAndFails) {
    const std::string cases[] = {
        "--frames many",
        // A 40 GB frame buffer would abort the game; the size is refused first.
        "--headless --frames 1 --size 100000x100000 --screenshot " + Path("shots"),
        // An empty folder name must not fall back to the real home data folder.
        "--headless --frames 1 --data-dir ''",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        RunResult r = RunGame(args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("Usage: puzzlewink"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "shots"));
}

// Past a file-size limit the writes fail with "File too large" and the game carries on and
// exits normally, instead of being killed by the system without a word.
TEST_F(MainCommandTest, AFileSizeLimitIsReportedInsteadOfKillingTheGame) {
    // A disposition inherited from the test process must not hide the fault.
    auto old = std::signal(SIGXFSZ, SIG_DFL);
    RunResult r = RunGame("--headless --frames 60 --data-dir " + Path("data"), "ulimit -f 1; ");
    std::signal(SIGXFSZ, old);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
}

// The log in the data folder is ours: a link in its place is not followed to its target.
TEST_F(MainCommandTest, ALinkInPlaceOfTheLogIsNotFollowed) {
    std::ofstream(Path("elsewhere.txt")) << "not a log";
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "data" / "puzzlewink.log");
    RunResult r = RunGame("--headless --frames 5 --data-dir " + Path("data"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(engine::testing::ReadText(dir / "elsewhere.txt"), "not a log");
    EXPECT_NE(r.output.find("puzzlewink.log"), std::string::npos) << r.output;
}

TEST_F(MainCommandTest, DumpPrintsTheTreeWithComponentFields) {
    std::ofstream(Path("tree.json")) << R"({"name": "Root", "children": [{"name": "Child",
        "components": [{"type": "SkeletonAnimation", "animationName": "idle", "timeScale": 2}]}]})";
    RunResult r = RunGame("--dump " + Path("tree.json"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Child"), std::string::npos);
    EXPECT_NE(r.output.find("SkeletonAnimation"), std::string::npos);
    EXPECT_NE(r.output.find("idle"), std::string::npos);
}

}  // namespace
