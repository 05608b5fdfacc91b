// The autoplay runner: a full run over the shipped tap levels through the pointer input, the
// failure lines, and the executable's data-folder rule.
#include "app/Autoplay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "../game/levelflow/LevelFlowFixture.h"
#include "engine/core/Application.h"

namespace {

class AutoplayRunnerTest : public levelflow_testing::WorldFixture {
  protected:
    // The game scene with a catalogue of `stages` stages (cut, or extended with stages that
    // have no template).
    app::AutoplayRunner* Start(int stages, double limitSeconds) {
        LoadGameScene();
        StagesAsset& catalogue = *DataManager::stagesAsset();
        if (static_cast<size_t>(stages) < catalogue.list.size())
            catalogue.list.resize(static_cast<size_t>(stages));
        else
            catalogue.AddLevel(stages);
        app::AutoplayRunner* runner = app::StartAutoplay();
        runner->levelTimeLimitSeconds = limitSeconds;
        runner->output = [this](const std::string& line) { lines.push_back(line); };
        return runner;
    }
    void RunToQuit(double seconds) {
        RunUntil([] { return engine::Application::quitRequested(); }, seconds);
    }
    void TearDown() override {
        engine::Application::Reset();
        WorldFixture::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(AutoplayRunnerTest, PlaysEveryStageInOrderThroughThePointerInput) {
    app::AutoplayRunner* runner = Start(3, 30.0);
    RunToQuit(120.0);
    ASSERT_TRUE(runner->done());
    EXPECT_EQ(runner->exitCode(), 0);
    // One line for each of the three stages, then the summary at index 3.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[static_cast<size_t>(i)].starts_with("Level_" + std::to_string(i + 1) +
                                                              " finished in "))
            << lines[static_cast<size_t>(i)];
    EXPECT_EQ(lines[3], "autoplay: 3 of 3 levels finished");
    // The win must also reach the stage data, not just the output.
    EXPECT_EQ(DataManager::stagesAsset()->list[2].winCount, 1);
}

// The benchmarks open a given level this way: the stages before it are played and saved, the
// run ends successfully, and that stage is the next one the save opens.
TEST_F(AutoplayRunnerTest, StopsSuccessfullyBeforeTheNamedStage) {
    app::AutoplayRunner* runner = Start(4, 30.0);
    runner->stopBefore = "Level_3";
    RunToQuit(120.0);
    ASSERT_TRUE(runner->done());
    EXPECT_EQ(runner->exitCode(), 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "autoplay: 2 of 4 levels finished");
    EXPECT_EQ(DataManager::stagesAsset()->list[1].winCount, 1);
    EXPECT_EQ(DataManager::stagesAsset()->list[2].winCount, 0);
}

TEST_F(AutoplayRunnerTest, UnknownStageToStopBeforeFailsAtOnce) {
    app::AutoplayRunner* runner = Start(3, 30.0);
    runner->stopBefore = "Level_99";
    RunToQuit(30.0);
    ASSERT_TRUE(runner->done());
    EXPECT_EQ(runner->exitCode(), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "autoplay: no stage is called 'Level_99'");
}

TEST_F(AutoplayRunnerTest, StageWithoutALevelFailsAfterTheTimeLimit) {
    app::AutoplayRunner* runner = Start(4, 8.0);
    // The stage is renamed before RunToQuit advances the world, so the runner meets the new name
    // when it gets to the fourth entry.
    StageData& missing = DataManager::stagesAsset()->list[3];
    missing.name = missing.id = "Level_Missing";  // a stage with no template
    RunToQuit(120.0);
    ASSERT_TRUE(runner->done());
    EXPECT_EQ(runner->exitCode(), 1);
    // Three finished stages, one failure line and the summary; a single failure is enough for exit
    // code 1.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3],
              "Level_Missing did not finish: no level was shown within 8.0 s (its template is "
              "missing or cannot be loaded)");
    EXPECT_EQ(lines[4], "autoplay: 3 of 4 levels finished");
}

TEST_F(AutoplayRunnerTest, RunStoppedEarlyReportsTheLevelInPlay) {
    app::AutoplayRunner* runner = Start(3, 30.0);
    // A short run leaves the first level in play, and Stop is then called directly instead of
    // waiting for a quit.
    world->Run(20);
    runner->Stop("the run ended before the level finished");
    EXPECT_EQ(runner->exitCode(), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Level_1 did not finish: the run ended before the level finished");
}

TEST(AutoplayCommandTest, RefusesADataFolderThatHoldsASave) {
    engine::testing::TempFolder dir;
    engine::testing::WriteText(dir / "GameData.gd", "precious");
    std::string cmd = std::string(PW_GAME_EXE) + " --headless --autoplay --data-dir " +
                      dir.path().string() + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    int raw = pclose(pipe);
    // pclose returns a wait status, not an exit code. A process ended by a signal gives -1 here,
    // which cannot pass for the expected 2.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << out;
    EXPECT_NE(out.find("already holds GameData.gd"), std::string::npos) << out;
    // The unchanged text shows that the refusal came before anything was saved over the file.
    EXPECT_EQ(engine::testing::ReadText(dir / "GameData.gd"), "precious");
}

}  // namespace
