// The solution check.
#include "app/lint/LintSolution.h"

#include "app/LintWonFrame.h"
#include "app/lint/LintFiles.h"

namespace app::lint {
namespace {

constexpr double kSolutionGrace = 15.0;  // real seconds for the win after the last action
constexpr double kWrongTryGrace = 3.0;   // real seconds for a wrong try to (wrongly) win

}  // namespace

std::optional<Solution> ReadStageSolution(const std::string& stage,
                                          std::vector<std::string>& problems) {
    std::string text, error;
    if (!ReadText(SolutionPath(stage), text)) {
        problems.push_back(stage + ": no recorded solution (levels/" + stage + ".solution.json)");
        return std::nullopt;
    }
    std::optional<Solution> solution = ParseSolution(text, error);
    if (!solution) problems.push_back(stage + ": bad recorded solution: " + error);
    return solution;
}

bool CheckSolution(LintWorld& drive, StageData& stage, const Solution& solution,
                   const LintFrameVisitor& visitor, std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) { problems.push_back(stage.name + ": " + what); };
    if (!drive.Show(stage)) return false;
    const std::string playError = drive.Play(solution);
    if (!playError.empty()) {
        problem("its recorded solution cannot be played: " + playError);
        return false;
    }
    if (!drive.RunUntil([&] { return drive.finished(); }, kSolutionGrace)) {
        problem("its recorded solution does not finish it");
        return false;
    }
    drive.RunFor(1.0);  // the win animation plays out
    if (LevelManager* m = drive.manager(); m && m->levelInstance)
        CheckWonFrame(stage.name, *m->levelInstance->gameObject(), problems);
    if (visitor) visitor(stage.name, LintMoment::Won);
    return true;
}

void CheckWrongTries(LintWorld& drive, StageData& stage, const Solution& solution,
                     std::vector<std::string>& problems) {
    for (size_t i = 0; i < solution.wrongTries.size(); ++i) {
        const std::string which = "wrong try " + std::to_string(i + 1);
        if (!drive.Show(stage)) return;
        Solution attempt{solution.level, solution.wrongTries[i], {}};
        const std::string playError = drive.Play(attempt);
        if (!playError.empty()) {
            problems.push_back(stage.name + ": its " + which + " cannot be played: " + playError);
            continue;
        }
        if (drive.RunUntil([&] { return drive.won(); }, kWrongTryGrace))
            problems.push_back(stage.name + ": its " + which +
                               " wins the level (an obvious answer must not be the right one)");
    }
}

}  // namespace app::lint
