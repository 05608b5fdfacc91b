// The puzzlewink executable as a whole: running a scene headless, bad scenes, bad flags, --dump.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// `env` prefixes the command (for example "env -u DISPLAY").
RunResult RunGame(const std::string& args, const std::string& env = "") {
    RunResult r;
    std::string cmd =
        env + (env.empty() ? "" : " ") + std::string(PW_GAME_EXE) + " " + args + " 2>&1";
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
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pw-main-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) { return (dir / name).string(); }
    std::filesystem::path dir;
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
    RunResult r =
        RunGame("--frames 5 --data-dir " + Path("data"),
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0");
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
    RunResult r = RunGame("--frames many");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("Usage: puzzlewink"), std::string::npos);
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
                          "ASAN_OPTIONS=detect_leaks=0");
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
