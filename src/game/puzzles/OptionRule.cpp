// The option level's answer rule.
#include "game/puzzles/OptionRule.h"

bool OptionRule::Wins(int option, int step) const {
    if (winningOption > 0) return option == winningOption;
    return randomLose < step;
}

OptionRule::Pick OptionRule::DefaultPick(int step, int optionCount, int coin) const {
    if (winningOption <= 0) {
        if (step > randomLose) return {1, true};
        return {coin == 1 ? 3 : 2, false};
    }
    // A named answer: the automatic pick still fails first, on one of the wrong options, so
    // that the control does not give the answer away; afterwards it shows the right one.
    if (step > randomLose) return {winningOption, true};
    int wrong[2] = {0, 0};
    int found = 0;
    for (int o = 1; o <= optionCount && found < 2; ++o)
        if (o != winningOption) wrong[found++] = o;
    if (found == 0) return {winningOption, true};  // a single option cannot be picked wrong
    const int option = (found == 2 && coin == 2) ? wrong[1] : wrong[0];
    return {option, false};
}
