// The level lint's driver: the static checks on each stage's files, then every level played in
// one world (the frame, the solution and the decoys); each check lives in app/lint/.
#include "app/Lint.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/LintTargets.h"
#include "app/LintTextFit.h"
#include "app/lint/LintArt.h"
#include "app/lint/LintDecoys.h"
#include "app/lint/LintFiles.h"
#include "app/lint/LintFrame.h"
#include "app/lint/LintOrder.h"
#include "app/lint/LintScreens.h"
#include "app/lint/LintSolution.h"
#include "app/lint/LintTexts.h"
#include "app/lint/LintWorld.h"
#include "engine/assets/Templates.h"
#include "engine/backend/Backend.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/JsonText.h"
#include "engine/storage/Prefs.h"
#include "engine/world2d/Screen.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelManager.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/UIIngame.h"

namespace app {
namespace {

using Json = nlohmann::json;
using lint::ReadText;

constexpr double kStartSeconds = 10.0;  // real seconds for the game's data to load

// A level that uses a piece of the HUD (the title, the hint bulb) is played with the HUD shown,
// and only its layout: the other screens, the routing and the HUD's own behaviour (the win
// interstitial it schedules would cover the next checks) stay off.
bool UsesHud(const std::string& stage) {
    std::string text;
    return ReadText(engine::Content::Path("levels") / (stage + ".json"), text) &&
           text.find("\"HudPiece\"") != std::string::npos;
}

class HudOnly {
  public:
    HudOnly(engine::GameObject* ui, bool on) : ui_(on ? ui : nullptr) {
        if (!ui_) return;
        for (int i = 0; i < ui_->transform()->childCount(); ++i) {
            engine::GameObject* g = ui_->transform()->GetChild(i)->gameObject();
            if (g->activeSelf() && g->name() != "Ingame") {
                g->SetActive(false);
                hidden_.emplace_back(g);
            }
        }
        if (auto* routing = ui_->GetComponent<GameUIManager>()) {
            routing->SetEnabled(false);
            routing_ = engine::Ref<GameUIManager>(routing);
        }
        if (engine::Transform* t = ui_->transform()->Find("Ingame"))
            if (auto* hud = t->gameObject()->GetComponent<UIIngame>()) {
                hud->SetEnabled(false);
                hud_ = engine::Ref<UIIngame>(hud);
            }
        ui_->SetActive(true);
    }
    ~HudOnly() {
        if (!ui_) return;
        ui_->SetActive(false);
        if (routing_) routing_->SetEnabled(true);
        if (hud_) hud_->SetEnabled(true);
        for (auto& g : hidden_)
            if (g) g->SetActive(true);
    }
    HudOnly(const HudOnly&) = delete;
    HudOnly& operator=(const HudOnly&) = delete;

  private:
    engine::GameObject* ui_;
    engine::Ref<GameUIManager> routing_;
    engine::Ref<UIIngame> hud_;
    std::vector<engine::Ref<engine::GameObject>> hidden_;
};

// Plays each stage: the frame on its first frame, the solution, then each decoy tapped alone.
void CheckPlay(engine::World& world, const std::vector<std::string>& names,
               const LintFrameVisitor& visitor, std::vector<std::string>& problems) {
    engine::PointerRouter::Install(world);
    engine::LoadedScene scene =
        engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
    if (!scene.ok()) {
        problems.push_back("game: the scene does not load: " + scene.error);
        return;
    }
    // The levels are checked on their own: the screens (splash, language choice, popups) would
    // take the taps meant for the level, and their routing is not what a level maker changes.
    engine::Ref<engine::GameObject> uiRoot;
    if (engine::GameObject* ui = world.FindObject("UI")) {
        uiRoot = engine::Ref<engine::GameObject>(ui);
        lint::CheckScreens(*ui, problems);
        ui->SetActive(false);
    }
    lint::LintWorld drive(world);
    if (!drive.RunUntil([] { return DataManager::stagesAsset() != nullptr; }, kStartSeconds) ||
        !drive.manager()) {
        problems.push_back("game: the player data or the level manager did not start");
        return;
    }
    drive.RunFor(1.0);  // the game's own first level settles
    CheckTextsFit(world, names, problems);
    StagesAsset& stages = *DataManager::stagesAsset();
    for (const std::string& name : names) {
        auto it = std::find_if(stages.list.begin(), stages.list.end(),
                               [&](const StageData& s) { return s.name == name; });
        if (it == stages.list.end()) continue;
        StageData& stage = *it;
        if (!engine::Templates::Exists(name)) continue;  // reported with the stage's files

        const HudOnly hud(uiRoot.get(), UsesHud(name));
        engine::GameObject* level = drive.Show(stage);
        if (!level) {
            problems.push_back(name +
                               ": the level is not shown (its template does not load or has "
                               "no Level)");
            continue;
        }
        LevelManager* lm = drive.manager();
        if (lm->mask) {
            lint::CheckFrame(name, *level, lm->mask->bounds(), problems);
            CheckFingerTargets(name, *level, lm->mask->bounds(), problems);
        } else
            problems.push_back(name +
                               ": the game scene has no level frame to check the art against");
        if (visitor) visitor(name, LintMoment::FirstFrame);

        const std::optional<Solution> solution = lint::ReadStageSolution(name, problems);
        const lint::DecoyPlan plan = lint::PlanDecoys(drive, *level, solution);
        // The solution first: only a working solution says which objects are not part of it.
        const bool solved =
            solution && lint::CheckSolution(drive, stage, *solution, visitor, problems);
        lint::CheckDecoys(drive, stage, plan, solved, problems);
        if (solution) lint::CheckWrongTries(drive, stage, *solution, problems);
    }
}

}  // namespace

LintReport LintCatalogue(const LintFrameVisitor& visitor, int screenWidth, int screenHeight) {
    LintReport report;
    std::string text;
    const std::filesystem::path catalogue = engine::Content::Path("data/Stages.json");
    if (!ReadText(catalogue, text)) {
        report.problems.push_back("catalogue: cannot read data/Stages.json");
        return report;
    }
    std::string why;
    Json j = engine::ParseJson(text, why);
    if (j.is_discarded() || !j.contains("list") || !j["list"].is_array()) {
        report.problems.push_back("catalogue: data/Stages.json has no stage list");
        return report;
    }
    std::vector<std::string> names;
    for (const Json& s : j["list"])
        if (s.is_object() && s.contains("name") && s["name"].is_string())
            names.push_back(s["name"].get<std::string>());
    report.stages = static_cast<int>(names.size());
    if (names.empty()) report.problems.push_back("catalogue: data/Stages.json lists no stage");

    // One world for everything: art resolves through it, and the game plays every stage in it.
    engine::World world;
    engine::Screen::SetSize(screenWidth, screenHeight);
    const lint::Tables tables = lint::ReadTables();
    report.problems.insert(report.problems.end(), tables.problems.begin(), tables.problems.end());
    for (const std::string& n : names) {
        lint::CheckTexts(n, tables, report.problems);
        lint::CheckArt(n, report.problems);
    }
    lint::CheckOrder(names, report.problems);

    // The game keeps a save: the play checks start from a fresh install in a folder of their own.
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "puzzlewink-lint-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        report.problems.push_back("lint: cannot make a temporary data folder");
        return report;
    }
    engine::DataFolder::SetOverride(pattern);
    engine::Prefs::ResetForTests();
    CheckPlay(world, names, visitor, report.problems);
    engine::Prefs::ResetForTests();
    engine::DataFolder::Reset();
    std::filesystem::remove_all(pattern, ec);

    // One line per problem, grouped by stage in catalogue order.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [&](const std::string& a, const std::string& b) {
                         auto rank = [&](const std::string& p) {
                             for (size_t i = 0; i < names.size(); ++i)
                                 if (p.starts_with(names[i] + ": ")) return i + 1;
                             return size_t{0};
                         };
                         return rank(a) < rank(b);
                     });
    return report;
}

// Prints the problems and a closing summary line. The status is 0 only when nothing was found, so
// a script can rely on it.
int RunLint(std::ostream& out) {
    // The game's own log would bury the problem lines: each line already says what is wrong.
    engine::Log::SetConsoleEnabled(false);
    engine::InstallOffscreenServices();
    LintReport report = LintCatalogue();
    for (const std::string& p : report.problems)
        out << p << "\n";
    if (report.problems.empty()) {
        out << "lint: " << report.stages << " stages, no problems\n";
        return 0;
    }
    const size_t n = report.problems.size();
    out << "lint: " << n << (n == 1 ? " problem" : " problems") << " in " << report.stages
        << " stages\n";
    return 1;
}

}  // namespace app
