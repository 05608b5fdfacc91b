// The careless player on the assembled game: it plays through the pointer and the keys, and it
// stops at the first error line with the seed, the frame and its last inputs.
#include "app/Monkey.h"

#include "engine/core/Application.h"
#include "session/PlayerSession.h"

namespace {

using MonkeySession = session_testing::PlayerSessionTest;

TEST_F(MonkeySession, AnErrorLineStopsTheRunWithTheSeedTheFrameAndTheLastInputs) {
    app::MonkeyPlayer* monkey = app::StartMonkey(7);
    std::string verdict;
    monkey->output = [&](const std::string& text) { verdict += text; };
    game->Advance(20);
    ASSERT_FALSE(monkey->failed()) << verdict;
    engine::Log::Error("the test breaks something");
    game->Frames(1);
    EXPECT_TRUE(monkey->failed());
    EXPECT_EQ(monkey->exitCode(), 1);
    EXPECT_NE(verdict.find("monkey: FAULT (seed 7, frame "), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("error log line: the test breaks something"), std::string::npos);
    // Twenty seconds of an impatient player: the journal is full.
    EXPECT_NE(verdict.find("the last 20 inputs"), std::string::npos) << verdict;
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::Reset();
}

TEST_F(MonkeySession, TheSameSeedPlaysTheSameInputs) {
    auto journal = [&](std::uint32_t seed) {
        app::MonkeyPlayer* monkey = app::StartMonkey(seed);
        std::string verdict;
        monkey->output = [&](const std::string& text) { verdict += text; };
        game->Advance(5);
        engine::Log::Error("stop here");
        game->Frames(1);
        engine::Application::Reset();
        engine::Destroy(monkey->gameObject());
        game->Frames(1);
        return verdict.substr(verdict.find("inputs:"));
    };
    const std::string first = journal(11);
    game->Restart(false);
    EXPECT_EQ(journal(11), first);
}

}  // namespace
