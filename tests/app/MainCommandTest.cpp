// The puzzlewink executable as a whole: running a scene headless, bad scenes, bad flags, --dump,
// and the data folder under a file-size limit or with a link in place of the log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../engine/storage/TempFolder.h"
#include "engine/core/ProcessInfo.h"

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
    RunResult first = RunGame("--headless --frames 300 --data-dir " + data);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("[LoadData] Error GameData NOT found"), std::string::npos)
        << first.output;
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "GameData.gd"));
    RunResult second = RunGame("--headless --frames 300 --verbose --data-dir " + data);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("[LoadData] Done: GameData"), std::string::npos) << second.output;
}

// A player's terminal shows the start line, warnings and errors; the log file in the data folder
// keeps every line, and --verbose brings the information lines back to the terminal.
TEST_F(MainCommandTest, TheTerminalIsQuietUnlessVerboseAndTheLogFileKeepsEverything) {
    const std::string data = Path("data");
    // Autoplay solves the levels, so the game writes all of its chatter: answers, saves, timings.
    RunResult quiet = RunGame("--headless --autoplay --data-dir " + data);
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("Puzzlewink 1.0, data folder " + data), std::string::npos)
        << quiet.output;
    for (const char* chatter : {"SaveData", "ConvertData", "RIGHT ", "SELECTED ROW"})
        EXPECT_EQ(quiet.output.find(chatter), std::string::npos) << chatter << "\n" << quiet.output;
    std::ifstream logFile(dir / "data" / "puzzlewink.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)),
                          std::istreambuf_iterator<char>());
    for (const char* line : {"[SaveData] Done", "RIGHT True", "ConvertData in", "data folder"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    RunResult verbose = RunGame("--headless --frames 30 --verbose --data-dir " + data);
    ASSERT_EQ(verbose.status, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[LoadData] Done: GameData"), std::string::npos)
        << verbose.output;
}

// Without a display the game says so and exits instead of running where nobody can see it.
TEST_F(MainCommandTest, WithoutADisplayTheWindowRefusesAndPointsToHeadless) {
    RunResult r = RunGame(
        "--frames 5 --data-dir " + Path("data"),
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 ");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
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

// Two runs on one data folder would overwrite each other's progress at quit: the second one
// says the game is already running there and stops before touching anything.
TEST_F(MainCommandTest, ASecondRunOnTheSameDataFolderStopsAndSaysWhy) {
    std::filesystem::create_directories(dir / "data");
    engine::FileLockResult first = engine::LockFile(dir / "data" / "puzzlewink.lock");
    ASSERT_GE(first.handle, 0) << first.error;
    RunResult second = RunGame("--headless --frames 30 --data-dir " + Path("data"));
    engine::UnlockFile(first.handle);
    EXPECT_EQ(second.status, 3) << second.output;
    EXPECT_NE(
        second.output.find("the game is already running with the data folder " + Path("data")),
        std::string::npos)
        << second.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "GameData.gd"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "puzzlewink.log"));

    RunResult after = RunGame("--headless --frames 30 --data-dir " + Path("data"));
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "GameData.gd"));
}

// Stopping a headless run from outside ends it like closing the window: the quit save runs.
TEST_F(MainCommandTest, InterruptTerminateAndHangUpEndTheRunWithTheQuitSave) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const std::filesystem::path data = dir / ("data-" + std::to_string(sig));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl(PW_GAME_EXE, PW_GAME_EXE, "--headless", "--frames", "100000000", "--data-dir",
                    data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until the game has loaded (its first frame writes the load line to the log).
        bool started = false;
        for (int i = 0; i < 6000 && !started; ++i) {
            started = engine::testing::ReadText(data / "puzzlewink.log").find("[LoadData]") !=
                      std::string::npos;
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(started);
        ::kill(pid, sig);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        EXPECT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        EXPECT_TRUE(std::filesystem::exists(data / "GameData.gd"));
        EXPECT_NE(engine::testing::ReadText(data / "puzzlewink.log").find("[SaveData] Done"),
                  std::string::npos);
    }
}

// Named pipes in place of the game's files would block an open until a writer or reader comes:
// the game starts, plays and quits all the same, and keeps each pipe aside or leaves it alone.
TEST_F(MainCommandTest, NamedPipesInTheDataFolderNeverHoldTheGameUp) {
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    for (const char* name : {"GameData.gd", "prefs.json", "remote_config.json", "ad_settings.json",
                             "notifications.json", "puzzlewink.log", "analytics.jsonl"})
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0600), 0) << name;
    RunResult r = RunGame("--headless --frames 120 --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("a named pipe"), std::string::npos) << r.output;
    for (const char* name : {"GameData.gd", "prefs.json", "remote_config.json", "ad_settings.json",
                             "notifications.json"})
        EXPECT_TRUE(std::filesystem::is_fifo(data / (std::string(name) + ".bad"))) << name;
    // The quit save and the preferences are written fresh beside the pipes kept aside.
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "GameData.gd"));
    EXPECT_TRUE(std::filesystem::is_fifo(data / "puzzlewink.log"));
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

// A window run on a machine without a sound card: ALSA's own complaints stay out of the terminal
// (they go to the log file), and at most one line says the game is silent.
TEST_F(MainCommandTest, AWindowRunKeepsAlsaChatterOffTheTerminal) {
    RunResult r = RunGame("--frames 30 --data-dir " + Path("data"),
                          "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa "
                          "ASAN_OPTIONS=detect_leaks=0 ");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    size_t silent = 0;
    for (size_t at = r.output.find("goes on silent"); at != std::string::npos;
         at = r.output.find("goes on silent", at + 1))
        ++silent;
    EXPECT_LE(silent, 1u) << r.output;
}

}  // namespace
