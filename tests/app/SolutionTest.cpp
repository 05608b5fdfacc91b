// Solution files: every action kind parsed, and each broken shape rejected with a clear reason.
#include "app/Solution.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SolutionTest, ParsesEveryActionKind) {
    std::string error;
    std::optional<app::Solution> s = app::ParseSolution(R"({"level": "Level_9", "actions": [
        {"do": "wait", "seconds": 0.5},
        {"do": "tap", "world": [1, -2]},
        {"do": "hold", "screen": [10, 20], "seconds": 1.5},
        {"do": "drag", "world": [[0, 0], [1, 0], [1, 1]], "seconds": 0.8},
        {"do": "press", "object": "Canvas/Next"},
        {"do": "hold", "object": "Level_9/Clock", "seconds": 2},
        {"do": "drag", "from": "UI/Ingame/Top/Hint", "world": [[0, 1]], "seconds": 1}]})",
                                                        error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->level, "Level_9");
    ASSERT_EQ(s->actions.size(), 7u);
    using K = app::SolutionAction::Kind;
    EXPECT_EQ(s->actions[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(s->actions[0].seconds, 0.5);
    EXPECT_EQ(s->actions[1].points, (std::vector<engine::Vector2>{{1, -2}}));
    EXPECT_FALSE(s->actions[1].screen);
    EXPECT_TRUE(s->actions[2].screen);
    EXPECT_DOUBLE_EQ(s->actions[2].seconds, 1.5);
    EXPECT_EQ(s->actions[3].points.size(), 3u);
    EXPECT_EQ(s->actions[4].object, "Canvas/Next");
    // A hold of a named object needs no point; a drag from one needs one point more.
    EXPECT_EQ(s->actions[5].kind, K::Hold);
    EXPECT_EQ(s->actions[5].object, "Level_9/Clock");
    EXPECT_TRUE(s->actions[5].points.empty());
    EXPECT_EQ(s->actions[6].object, "UI/Ingame/Top/Hint");
    EXPECT_EQ(s->actions[6].points, (std::vector<engine::Vector2>{{0, 1}}));
}

TEST(SolutionTest, WrongTriesAreListsOfActionsKeptApartFromTheSolution) {
    std::string error;
    std::optional<app::Solution> s =
        app::ParseSolution(R"({"actions": [{"do": "tap", "world": [1, 1]}],
        "wrong": [[{"do": "tap", "world": [0, 0]}],
                  [{"do": "wait", "seconds": 1}, {"do": "drag", "world": [[0, 0], [2, 0]], "seconds": 1}]]})",
                           error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->actions.size(), 1u);
    ASSERT_EQ(s->wrongTries.size(), 2u);
    EXPECT_EQ(s->wrongTries[0][0].points, (std::vector<engine::Vector2>{{0, 0}}));
    ASSERT_EQ(s->wrongTries[1].size(), 2u);
    EXPECT_EQ(s->wrongTries[1][1].kind, app::SolutionAction::Kind::Drag);
    // Without "wrong" a solution has no tries.
    s = app::ParseSolution(R"({"actions": [{"do": "tap", "world": [1, 1]}]})", error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->wrongTries.empty());
}

// The pointers refer to string literals, which outlive the test run, so copying a row is cheap and
// leaves nothing dangling.
struct BadSolution {
    const char* name;
    const char* json;
    const char* message;
};

// Printed by name, so the test names stay the same from run to run.
void PrintTo(const BadSolution& c, std::ostream* os) {
    *os << c.name;
}

class BadSolutionTest : public ::testing::TestWithParam<BadSolution> {};

TEST_P(BadSolutionTest, IsRejectedWithAClearReason) {
    std::string error;
    EXPECT_FALSE(app::ParseSolution(GetParam().json, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSolutionTest,
    ::testing::Values(
        BadSolution{"NotJson", "[1, 2", "not a JSON object"},
        BadSolution{"NoActions", R"({"level": "L"})", "\"actions\" must be a list"},
        BadSolution{"NoDo", R"({"actions": [{"seconds": 1}]})", "action 1: needs \"do\""},
        BadSolution{"WaitWithoutSeconds", R"({"actions": [{"do": "wait"}]})", "\"seconds\""},
        BadSolution{"NegativeSeconds", R"({"actions": [{"do": "wait", "seconds": -1}]})", ">= 0"},
        BadSolution{"TapWithoutPoint", R"({"actions": [{"do": "tap"}]})",
                    "\"world\" or \"screen\""},
        BadSolution{"ShortPoint", R"({"actions": [{"do": "tap", "world": [1]}]})", "[x, y]"},
        BadSolution{"DragWithOnePoint",
                    R"({"actions": [{"do": "drag", "world": [[0, 0]], "seconds": 1}]})",
                    "at least two"},
        BadSolution{"DragFromWithoutPoints",
                    R"({"actions": [{"do": "drag", "from": "UI/A", "world": [], "seconds": 1}]})",
                    "at least one"},
        BadSolution{"HoldOfEmptyObject",
                    R"({"actions": [{"do": "hold", "object": "", "seconds": 1}]})",
                    "the path of an object"},
        BadSolution{"PressWithoutObject", R"({"actions": [{"do": "press"}]})", "needs \"object\""},
        BadSolution{"WrongNotAList", R"({"actions": [], "wrong": {"do": "tap"}})",
                    "\"wrong\" must be a list of tries"},
        BadSolution{"WrongTryEmpty", R"({"actions": [], "wrong": [[]]})",
                    "wrong try 1: a try is a list of actions"},
        BadSolution{"WrongTryBadAction",
                    R"({"actions": [], "wrong": [[{"do": "wait"}], [{"seconds": 1}]]})",
                    "wrong try 1, action 1: \"seconds\""},
        BadSolution{"UnknownKind", R"({"actions": [{"do": "wait", "seconds": 1}, {"do": "jump"}]})",
                    "action 2: unknown action \"jump\""}),
    [](const ::testing::TestParamInfo<BadSolution>& each) { return std::string(each.param.name); });

}  // namespace
