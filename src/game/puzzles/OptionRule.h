// Which choice of an option level wins: a pure rule of the pick, how many picks came before it,
// and the template's settings, so that every case can be checked without a scene.
#pragma once

// A template that names its right answer (`winningOption` > 0) wins exactly when that option is
// picked, however often the player tried before. A template that names none keeps the classic
// joke: the first `randomLose` picks lose, whatever they are, and every later pick wins.
struct OptionRule {
    int winningOption = 0;  // 1-based; 0 names no right answer
    int randomLose = 1;     // picks that lose before any pick wins, when no answer is named

    // `option` is the 1-based pick; `step` counts the picks so far, this one included.
    bool Wins(int option, int step) const;

    // The option a pick without an index plays (the single "choose for me" control) and whether
    // it wins. `coin` is a uniform draw of 1 or 2 that picks between the two losing options.
    struct Pick {
        int option;
        bool wins;
    };
    Pick DefaultPick(int step, int optionCount, int coin) const;
};
