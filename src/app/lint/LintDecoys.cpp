// The decoy check: wrong taps, each alone in a fresh instance of the level.
#include "app/lint/LintDecoys.h"

#include <algorithm>

#include "engine/world2d/Collider2D.h"
#include "game/puzzles/Button2D.h"
#include "game/puzzles/HudPiece.h"

namespace app::lint {
namespace {

constexpr double kDecoySeconds = 2.5;  // real seconds for a wrong tap to (wrongly) win

// A point of the collider a player would hit, away from every solution object; false when the
// collider lies wholly under them.
bool DecoyPoint(const engine::Collider2D& decoy, const std::vector<engine::Collider2D*>& solution,
                engine::Vector2& out) {
    const engine::Rect b = decoy.bounds();
    const float fx[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    for (float u : fx)
        for (float v : fx) {
            const engine::Vector2 p{b.x + b.width * u, b.y + b.height * v};
            if (!decoy.OverlapPoint(p)) continue;
            bool covered = false;
            for (const engine::Collider2D* s : solution)
                covered = covered || s->OverlapPoint(p);
            if (!covered) {
                out = p;
                return true;
            }
        }
    return false;
}

bool WiredToWrongOption(const engine::GameObject& go) {
    const Button2D* b = go.GetComponent<Button2D>();
    if (!b) return false;
    for (const engine::PersistentCall& c : b->action.calls)
        if (c.method == "WrongOption") return true;
    return false;
}

}  // namespace

DecoyPlan PlanDecoys(LintWorld& drive, engine::GameObject& level,
                     const std::optional<Solution>& solution) {
    DecoyPlan plan;
    // Colliders the solution touches are its objects; every other tappable one is a decoy.
    std::vector<engine::Collider2D*> colliders =
        level.GetComponentsInChildren<engine::Collider2D>();
    if (solution) {
        for (const SolutionAction& a : solution->actions) {
            if (!a.object.empty()) {
                if (engine::GameObject* g = drive.FindPath(a.object))
                    if (auto* c = g->GetComponent<engine::Collider2D>())
                        plan.solutionParts.insert(c->gameObject()->name());
                // A HUD element the level uses as a piece is pressed through its stand-in.
                for (const HudPiece* piece : level.GetComponentsInChildren<HudPiece>())
                    if (piece->hudObject == a.object)
                        plan.solutionParts.insert(piece->gameObject()->name());
            }
            if (a.kind == SolutionAction::Kind::Press) continue;
            std::vector<engine::Vector2> points;
            for (engine::Vector2 p : a.points) {
                engine::Vector2 w;
                if (drive.ToWorld(p, a.screen, w)) points.push_back(w);
            }
            for (engine::Collider2D* c : colliders)
                for (engine::Vector2 w : points)
                    if (c->OverlapPoint(w)) plan.solutionParts.insert(c->gameObject()->name());
        }
    }
    for (engine::Collider2D* c : colliders) {
        const std::string& name = c->gameObject()->name();
        plan.colliders.push_back(name);
        if (c->enabled()) plan.enabled.insert(name);
        if (WiredToWrongOption(*c->gameObject())) plan.wrongAnswers.insert(name);
    }
    return plan;
}

void CheckDecoys(LintWorld& drive, StageData& stage, const DecoyPlan& plan, bool solved,
                 std::vector<std::string>& problems) {
    // Without a working solution only the objects wired as wrong answers are known decoys.
    std::vector<std::string> decoys;
    for (const std::string& n : plan.colliders) {
        if (std::find(decoys.begin(), decoys.end(), n) != decoys.end()) continue;
        const bool part = plan.solutionParts.count(n) > 0;
        const bool wrong = plan.wrongAnswers.count(n) > 0;
        if (plan.enabled.count(n) && (wrong || (solved && !part))) decoys.push_back(n);
    }
    for (const std::string& decoyName : decoys) {
        engine::GameObject* again = drive.Show(stage);
        if (!again) break;
        engine::Collider2D* col = nullptr;
        std::vector<engine::Collider2D*> parts;
        for (auto* c : again->GetComponentsInChildren<engine::Collider2D>()) {
            if (!col && c->gameObject()->name() == decoyName) col = c;
            if (plan.solutionParts.count(c->gameObject()->name())) parts.push_back(c);
        }
        if (!col) continue;
        engine::Vector2 p, s;
        if (!DecoyPoint(*col, parts, p) || !drive.ToScreen(p, false, s)) continue;
        drive.Tap(s);
        drive.RunUntil([&] { return drive.won(); }, kDecoySeconds);
        if (drive.won())
            problems.push_back(stage.name + ": a wrong tap on decoy " + decoyName +
                               " finishes the level");
    }
}

}  // namespace app::lint
