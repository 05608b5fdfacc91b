// The option levels' answer rule: with a named answer the pick decides, without one the count.
#include "game/puzzles/OptionRule.h"

#include <gtest/gtest.h>

namespace {

struct WinCase {
    int winningOption, randomLose, option, step;
    bool wins;
};

void PrintTo(const WinCase& c, std::ostream* os) {
    *os << "named " << c.winningOption << ", pick " << c.option << " at step " << c.step;
}

class OptionRuleWinsTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(OptionRuleWinsTest, Wins) {
    const WinCase c = GetParam();
    EXPECT_EQ((OptionRule{c.winningOption, c.randomLose}.Wins(c.option, c.step)), c.wins);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionRuleWinsTest,
    ::testing::Values(
        // No named answer: the first pick loses whatever it is, every later one wins.
        WinCase{0, 1, 1, 1, false}, WinCase{0, 1, 3, 1, false}, WinCase{0, 1, 1, 2, true},
        WinCase{0, 1, 2, 7, true}, WinCase{0, 2, 2, 2, false}, WinCase{0, 2, 2, 3, true},
        // A named answer wins on the first pick and on any later one ...
        WinCase{3, 1, 3, 1, true}, WinCase{3, 1, 3, 4, true},
        // ... and a wrong one loses however late it comes.
        WinCase{3, 1, 1, 1, false}, WinCase{3, 1, 2, 2, false}, WinCase{2, 1, 1, 9, false}));

TEST(OptionRuleTest, DefaultPickWithoutANamedAnswerLosesOnThreeOrTwoThenWinsWithOne) {
    const OptionRule rule{0, 1};
    EXPECT_EQ(rule.DefaultPick(1, 3, 1).option, 3);
    EXPECT_EQ(rule.DefaultPick(1, 3, 2).option, 2);
    EXPECT_FALSE(rule.DefaultPick(1, 3, 1).wins);
    EXPECT_EQ(rule.DefaultPick(2, 3, 1).option, 1);
    EXPECT_TRUE(rule.DefaultPick(2, 3, 2).wins);
}

TEST(OptionRuleTest, DefaultPickWithANamedAnswerLosesOnAWrongOptionThenShowsTheNamedOne) {
    const OptionRule rule{2, 1};
    for (int coin : {1, 2}) {
        const OptionRule::Pick first = rule.DefaultPick(1, 3, coin);
        EXPECT_NE(first.option, 2);
        EXPECT_FALSE(first.wins);
        // The pick it shows agrees with the rule for a player picking that option.
        EXPECT_EQ(first.wins, rule.Wins(first.option, 1));
    }
    EXPECT_NE(rule.DefaultPick(1, 3, 1).option, rule.DefaultPick(1, 3, 2).option);
    const OptionRule::Pick later = rule.DefaultPick(2, 3, 1);
    EXPECT_EQ(later.option, 2);
    EXPECT_TRUE(later.wins);
    // A level of one option has nothing wrong to show.
    EXPECT_TRUE((OptionRule{1, 1}.DefaultPick(1, 1, 1).wins));
}

}  // namespace
