// The level lint: checks every stage of the catalogue (template, texts, art, frame, solution,
// decoys) in one headless world and reports one line per problem.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct LintReport {
    std::vector<std::string> problems;  // "<stage>: <what is wrong>", in catalogue order
    int stages = 0;                     // stages checked
};

// A stage's level as the game shows it, handed to a visitor at two moments.
enum class LintMoment { FirstFrame, Won };
using LintFrameVisitor = std::function<void(const std::string& stage, LintMoment moment)>;

// Checks the catalogue of the current content root. The visitor, when given, runs at the first
// frame of each level and once its solution has won (the contact sheet draws there). The game
// runs on a screen of the given size in pixels.
LintReport LintCatalogue(const LintFrameVisitor& visitor = {}, int screenWidth = 540,
                         int screenHeight = 960);

// --lint: prints the problems (or a one-line summary) and returns the exit status.
int RunLint(std::ostream& out);

}  // namespace app
