// The answer rules of the level kinds, case by case without a scene: the erase release test,
// the magnifier lens test and the stroke verdict. (The drag gate's table runs through the drag
// level, which calls its rule.)
#include "game/levelflow/LevelRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using level_rules::EraseRelease;
using level_rules::LensTarget;
using level_rules::LensTest;

struct EraseCase {
    const char* what;
    std::vector<float> shares;
    bool displayErase;
    float percentpass;
    std::vector<bool> done;
    bool passes;
};

void PrintTo(const EraseCase& c, std::ostream* os) {
    *os << c.what;
}

class EraseReleaseTest : public ::testing::TestWithParam<EraseCase> {};

TEST_P(EraseReleaseTest, MarksEachCardAndDecides) {
    const EraseCase& c = GetParam();
    const level_rules::EraseVerdict v = EraseRelease(c.shares, c.displayErase, c.percentpass);
    EXPECT_EQ(v.cardDone, c.done);
    EXPECT_EQ(v.passes, c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EraseReleaseTest,
    ::testing::Values(
        EraseCase{"exactly at the threshold is done", {0.5f}, true, 0.5f, {true}, true},
        EraseCase{"just below it is not", {0.49f}, true, 0.5f, {false}, false},
        EraseCase{"the second of three below: the others still count",
                  {0.8f, 0.2f, 0.6f},
                  true,
                  0.5f,
                  {true, false, true},
                  false},
        EraseCase{"no cards: the first release solves", {}, true, 0.5f, {}, true},
        EraseCase{"any trace will do without displayErase, whatever percentpass",
                  {0.01f, 0.001f},
                  false,
                  0.9f,
                  {true, true},
                  true},
        EraseCase{
            "an untouched card fails even then", {0.3f, 0.0f}, false, 0.9f, {true, false}, false},
        EraseCase{"a threshold of zero passes untouched cards", {0.0f}, true, 0.0f, {true}, true}));

struct LensCase {
    const char* what;
    bool hit;
    std::vector<LensTarget> targets;
    std::vector<std::size_t> foundNow;
    bool allFound;
};

void PrintTo(const LensCase& c, std::ostream* os) {
    *os << c.what;
}

class LensTestTable : public ::testing::TestWithParam<LensCase> {};

TEST_P(LensTestTable, FindsTheTargetsUnderTheLens) {
    const LensCase& c = GetParam();
    const level_rules::LensVerdict v = LensTest(c.hit, c.targets);
    EXPECT_EQ(v.foundNow, c.foundNow);
    EXPECT_EQ(v.allFound, c.allFound);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LensTestTable,
    ::testing::Values(
        LensCase{"nothing under the lens decides nothing", false, {{false, true}}, {}, false},
        LensCase{"nothing under the lens and no targets: still no win", false, {}, {}, false},
        LensCase{"the first of two found", true, {{true, false}, {false, false}}, {0}, false},
        LensCase{"the last one found wins", true, {{false, true}, {true, false}}, {1}, true},
        LensCase{"a target found before is not found again",
                 true,
                 {{true, true}, {false, false}},
                 {},
                 false},
        LensCase{"two items on the same object are found together",
                 true,
                 {{true, false}, {true, false}},
                 {0, 1},
                 true},
        LensCase{
            "another collider under the lens, all found before", true, {{false, true}}, {}, true},
        LensCase{"a hit with no targets wins", true, {}, {}, true}));

TEST(StrokeVerdictTest, RightOnlyOnTheGoalWithoutAWall) {
    struct Case {
        bool touchHint, touchWall, right;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false},
                         Case{false, true, false}, Case{true, true, false}})
        EXPECT_EQ(level_rules::StrokeIsRight(c.touchHint, c.touchWall), c.right)
            << "hint " << c.touchHint << ", wall " << c.touchWall;
}

}  // namespace
