// The level lint: static checks on each stage's files, then every level played in one world.
#include "app/Lint.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/LintTargets.h"
#include "app/Solution.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/backend/Backend.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/localization/CsvTable.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/world2d/Camera.h"
#include "engine/world2d/Collider2D.h"
#include "engine/world2d/Screen.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"
#include "game/levelflow/LevelManager.h"
#include "game/puzzles/Button2D.h"

namespace app {
namespace {

using Json = nlohmann::json;

// Real seconds the game gets for each step of a check (headless time runs as fast as it can).
constexpr double kShowSeconds = 10.0;     // a level to appear after InitLevel
constexpr double kDecoySeconds = 2.5;     // a wrong tap to (wrongly) win
constexpr double kSolutionGrace = 15.0;   // the win to arrive after the last recorded action
constexpr float kFrameTolerance = 0.02f;  // world units of art allowed over the frame's edge
// The two phone screens the art must fit: width and height in pixels.
constexpr int kScreens[2][2] = {{1080, 1920}, {1080, 2400}};
// The camera's design view: half height 5 world units at 9:16, the full width kept on taller
// screens (UIManager grows the orthographic size with the aspect ratio).
constexpr float kDesignHalfHeight = 5.0f;
constexpr float kDesignRatio = 16.0f / 9.0f;

bool ReadText(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Every string of a JSON tree, wherever it sits.
void CollectStrings(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_array() || j.is_object()) {
        for (const Json& v : j)
            CollectStrings(v, out);
    }
}

// The merged translation tables: key -> language -> text.
struct Tables {
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string>> cells;
    std::vector<std::string> problems;
};

Tables ReadTables() {
    Tables t;
    std::error_code ec;
    const std::filesystem::path folder = engine::Content::Path("Localization");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) t.problems.push_back("texts: no translation table in " + folder.string());
    for (const auto& f : files) {
        std::string text;
        if (!ReadText(f, text)) {
            t.problems.push_back("texts: cannot read " + f.filename().string());
            continue;
        }
        engine::CsvTable csv = engine::ParseCsv(text);
        for (const std::string& p : csv.problems)
            t.problems.push_back("texts: " + f.filename().string() + " " + p);
        if (csv.rows.empty()) continue;
        const std::vector<std::string>& header = csv.rows[0];
        for (size_t c = 1; c < header.size(); ++c)
            if (std::find(t.languages.begin(), t.languages.end(), header[c]) == t.languages.end())
                t.languages.push_back(header[c]);
        for (size_t r = 1; r < csv.rows.size(); ++r) {
            const auto& row = csv.rows[r];
            if (row.empty() || row[0].empty()) continue;
            auto& cells = t.cells[row[0]];
            for (size_t c = 1; c < header.size(); ++c)
                cells[header[c]] = c < row.size() ? row[c] : std::string();
        }
    }
    return t;
}

// The files of one stage: the template, its texts, sprites and skeletons.
void CheckStageFiles(const std::string& stage, const Tables& tables,
                     std::vector<std::string>& problems) {
    auto problem = [&](const std::string& what) { problems.push_back(stage + ": " + what); };

    // Texts: the keys every level has (a player who asks twice gets a plainer second hint), and
    // any further hint it has in the tables.
    std::vector<std::string> keys = {"Text_" + stage, "Hint_" + stage, "Hint_" + stage + "_2",
                                     "Win_" + stage};
    const std::string hintPrefix = "Hint_" + stage + "_";
    for (auto it = tables.cells.lower_bound(hintPrefix);
         it != tables.cells.end() && it->first.starts_with(hintPrefix); ++it)
        if (it->first != keys[2]) keys.push_back(it->first);
    for (const std::string& key : keys) {
        auto row = tables.cells.find(key);
        if (row == tables.cells.end()) {
            problem("text " + key + " is missing from the translation tables");
            continue;
        }
        for (const std::string& lang : tables.languages) {
            auto cell = row->second.find(lang);
            if (cell == row->second.end() || cell->second.empty())
                problem("text " + key + " has no " + lang + " translation");
        }
    }

    std::filesystem::path file = engine::Content::Path("levels/" + stage + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        file = engine::Content::Path("templates/" + stage + ".json");
    std::string text;
    if (!ReadText(file, text)) {
        problem("no template (levels/" + stage + ".json)");
        return;
    }
    Json tree = Json::parse(text, nullptr, false);
    if (tree.is_discarded()) {
        problem("template does not load: levels/" + stage + ".json is not valid JSON");
        return;
    }

    // Art is named by content id wherever a component keeps it; ids say what they are.
    std::vector<std::string> names;
    CollectStrings(tree, names);
    std::set<std::string> seen;
    for (const std::string& id : names) {
        if (!seen.insert(id).second) continue;
        if (id.starts_with("sprites/")) {
            if (!engine::Resources::LoadTexture(id)) problem("sprite " + id + " does not exist");
        } else if (id.starts_with("skeletons/")) {
            std::string skeleton;
            if (!ReadText(engine::Content::Path(id + ".json"), skeleton)) {
                problem("skeleton " + id + " does not exist");
                continue;
            }
            Json sk = Json::parse(skeleton, nullptr, false);
            if (sk.is_discarded()) {
                problem("skeleton " + id + " is not valid JSON");
                continue;
            }
            std::vector<std::string> parts;
            CollectStrings(sk, parts);
            for (const std::string& part : parts)
                if (part.starts_with("sprites/") && seen.insert(part).second &&
                    !engine::Resources::LoadTexture(part))
                    problem("sprite " + part + " of skeleton " + id + " does not exist");
        }
    }
}

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - kFrameTolerance &&
           inner.xMax() <= outer.xMax() + kFrameTolerance &&
           inner.yMin() >= outer.yMin() - kFrameTolerance &&
           inner.yMax() <= outer.yMax() + kFrameTolerance;
}

std::string Fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// World bounds of a mask's region (the unit square under its transform).
engine::Rect MaskBounds(const engine::SpriteMask& mask) {
    std::vector<engine::MaskRegion> regions;
    mask.AppendRegion(regions);
    engine::Rect out;
    bool any = false;
    for (const engine::MaskRegion& r : regions) {
        for (engine::Vector2 c : {engine::Vector2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            const engine::Vector2 p = r.transform.Apply(c);
            if (!any) {
                out = {p.x, p.y, 0, 0};
                any = true;
            } else {
                out =
                    engine::Rect::MinMaxRect(std::min(out.xMin(), p.x), std::min(out.yMin(), p.y),
                                             std::max(out.xMax(), p.x), std::max(out.yMax(), p.y));
            }
        }
    }
    return out;
}

// The level's visible art must lie inside the frame on each screen: what the camera shows of a
// sprite (clipped by the masks it draws inside) may not reach past the frame picture's bounds.
void CheckFrame(const std::string& stage, engine::GameObject& level, const engine::Rect& frame,
                std::vector<std::string>& problems) {
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 c = cam ? cam->transform()->position() : engine::Vector3{};
    std::vector<engine::SpriteMask*> masks;
    for (const auto& root : engine::World::current()->roots())
        for (engine::SpriteMask* m : root->GetComponentsInChildren<engine::SpriteMask>())
            if (m->enabled()) masks.push_back(m);
    std::set<std::string> reported;
    for (engine::SpriteRenderer* r : level.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->enabled() || r->sprite.id.empty() || r->color.a <= 0) continue;
        engine::Rect art = r->bounds();
        if (r->maskInteraction == engine::MaskInteraction::VisibleInsideMask) {
            engine::Rect clip;
            bool any = false;
            for (engine::SpriteMask* m : masks) {
                if (!m->AffectsSortingOrder(r->sortingOrder())) continue;
                const engine::Rect b = MaskBounds(*m);
                clip = any ? engine::Rect::MinMaxRect(
                                 std::min(clip.xMin(), b.xMin()), std::min(clip.yMin(), b.yMin()),
                                 std::max(clip.xMax(), b.xMax()), std::max(clip.yMax(), b.yMax()))
                           : b;
                any = true;
            }
            if (any) art = Intersect(art, clip);
        }
        for (const auto& s : kScreens) {
            const float aspect = static_cast<float>(s[1]) / static_cast<float>(s[0]);
            const float half = kDesignHalfHeight * std::max(1.0f, aspect / kDesignRatio);
            const float halfW = half / aspect;
            const engine::Rect view =
                engine::Rect::MinMaxRect(c.x - halfW, c.y - half, c.x + halfW, c.y + half);
            const engine::Rect seen = Intersect(art, view);
            if (seen.width <= 0 || Inside(seen, frame)) continue;
            const std::string name = r->gameObject()->name();
            if (!reported.insert(name).second) continue;
            problems.push_back(stage + ": art " + name + " (" + r->sprite.id +
                               ") reaches outside the level frame at " + std::to_string(s[0]) +
                               " x " + std::to_string(s[1]) + " (x " + Fmt(seen.xMin()) + ".." +
                               Fmt(seen.xMax()) + ", y " + Fmt(seen.yMin()) + ".." +
                               Fmt(seen.yMax()) + "; frame x " + Fmt(frame.xMin()) + ".." +
                               Fmt(frame.xMax()) + ", y " + Fmt(frame.yMin()) + ".." +
                               Fmt(frame.yMax()) + ")");
        }
    }
}

// Drives the game world: shows stages, feeds pointer input and watches the win events.
class Driver {
  public:
    explicit Driver(engine::World& w) : world_(w) {
        for (EventID id : {EventID::OnWaitWin, EventID::FinishLevel})
            LevelBus::On(id, EventHandler::Function(Owner(id), [this, id](const EventParam&) {
                             (id == EventID::FinishLevel ? finished_ : won_) = true;
                         }));
    }
    ~Driver() {
        for (EventID id : {EventID::OnWaitWin, EventID::FinishLevel})
            if (EventDispatcher* bus = EventDispatcher::Instance())
                bus->RemoveListener(id,
                                    EventHandler::Function(Owner(id), [](const EventParam&) {}));
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = world_.unscaledTime() + seconds;
        while (!done()) {
            if (world_.unscaledTime() > end) return false;
            world_.Step();
        }
        return true;
    }
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    LevelManager* manager() {
        for (const auto& r : world_.roots())
            for (LevelManager* m : r->GetComponentsInChildren<LevelManager>(true))
                return m;
        return nullptr;
    }

    // Shows the stage afresh; its level object, or null when none appeared.
    engine::GameObject* Show(StageData& stage) {
        LevelManager* lm = manager();
        if (!lm) return nullptr;
        DataManager::SetCurrentStage(&stage);
        LevelBus::Post(EventID::InitLevel);
        const bool shown = RunUntil(
            [&] {
                return lm->levelInstance && lm->levelInstance->gameObject()->name() == stage.name;
            },
            kShowSeconds);
        if (!shown) return nullptr;
        world_.Step();  // Awake and Start have run: the first frame the player sees
        won_ = finished_ = false;
        return lm->levelInstance ? lm->levelInstance->gameObject() : nullptr;
    }

    bool ToScreen(engine::Vector2 p, bool screen, engine::Vector2& out) const {
        if (screen) {
            out = p;
            return true;
        }
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return false;
        const engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
        out = {s.x, s.y};
        return true;
    }
    bool ToWorld(engine::Vector2 p, bool screen, engine::Vector2& out) const {
        if (!screen) {
            out = p;
            return true;
        }
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return false;
        const engine::Vector3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
        out = {w.x, w.y};
        return true;
    }

    void Tap(engine::Vector2 screen) {
        engine::InputFeed::PointerDown(screen);
        engine::InputFeed::PointerUp(screen);
        world_.Run(2);
    }

    // Plays a recorded solution as the autoplay runner does; empty when every action could be
    // played, else why not.
    std::string Play(const Solution& solution) {
        using Kind = SolutionAction::Kind;
        world_.Step();
        for (size_t n = 0; n < solution.actions.size(); ++n) {
            const SolutionAction& a = solution.actions[n];
            const std::string where = "action " + std::to_string(n + 1);
            std::vector<engine::Vector2> pts;
            if (a.kind == Kind::Press) {
                engine::GameObject* target = FindPath(a.object);
                if (!target || !target->activeInHierarchy())
                    return where + ": no active object \"" + a.object + "\" to press";
                engine::Vector3 w = target->transform()->position();
                if (auto* col = target->GetComponent<engine::Collider2D>()) {
                    const engine::Rect b = col->bounds();
                    w = {b.x + b.width / 2, b.y + b.height / 2, w.z};
                }
                engine::Vector2 s;
                if (!ToScreen({w.x, w.y}, false, s)) return where + ": no camera";
                pts.push_back(s);
            } else {
                for (engine::Vector2 p : a.points) {
                    engine::Vector2 s;
                    if (!ToScreen(p, a.screen, s)) return where + ": no camera";
                    pts.push_back(s);
                }
            }
            switch (a.kind) {
                case Kind::Wait:
                    RunFor(a.seconds);
                    break;
                case Kind::Tap:
                case Kind::Press:
                    Tap(pts.front());
                    break;
                case Kind::Hold:
                    engine::InputFeed::PointerDown(pts.front());
                    RunFor(a.seconds);
                    engine::InputFeed::PointerUp(pts.front());
                    world_.Step();
                    break;
                case Kind::Drag: {
                    double total = 0;
                    for (size_t i = 1; i < pts.size(); ++i)
                        total += engine::Vector2::Distance(pts[i - 1], pts[i]);
                    engine::InputFeed::PointerDown(pts.front());
                    const double start = world_.unscaledTime();
                    for (;;) {
                        world_.Step();
                        const double t =
                            a.seconds > 0 ? (world_.unscaledTime() - start) / a.seconds : 1.0;
                        const engine::Vector2 at = PointAlongPath(pts, std::min(1.0, t) * total);
                        engine::InputFeed::PointerMove(at);
                        if (t >= 1.0) break;
                    }
                    engine::InputFeed::PointerUp(pts.back());
                    world_.Step();
                    break;
                }
            }
        }
        return {};
    }

    engine::GameObject* FindPath(const std::string& path) const {
        return FindObjectByPath(world_, path);
    }

    bool won() const { return won_ || finished_; }
    bool finished() const { return finished_; }

  private:
    const void* Owner(EventID id) const {
        return id == EventID::FinishLevel ? static_cast<const void*>(&finished_)
                                          : static_cast<const void*>(&won_);
    }
    engine::World& world_;
    bool won_ = false, finished_ = false;
};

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

// The screens on the narrowest phone the game is made for, 360 CSS pixels wide (its canvas, 1080
// units wide, scales with the width): no text smaller than 12 CSS pixels, even where best fit
// shrinks it, and no control smaller than 44 to touch (its rectangle and touch margin).
constexpr float kPhoneCssPixelsPerUnit = 360.0f / 1080.0f;
constexpr float kSmallestTextCss = 12.0f;
constexpr float kSmallestTouchCss = 44.0f;

std::string ObjectPath(const engine::GameObject& go) {
    std::string path = go.name();
    for (engine::GameObject* p = go.parentObject(); p; p = p->parentObject())
        path = p->name() + "/" + path;
    return path;
}

std::string CssPixels(float units) {
    std::ostringstream out;
    out.precision(3);
    out << units * kPhoneCssPixelsPerUnit;
    return out.str();
}

void CheckScreens(const engine::GameObject& ui, std::vector<std::string>& problems) {
    for (engine::Text* text : ui.GetComponentsInChildren<engine::Text>(true)) {
        const float smallest = text->resizeTextForBestFit
                                   ? std::min(text->fontSize, text->resizeTextMinSize)
                                   : text->fontSize;
        if (smallest * kPhoneCssPixelsPerUnit < kSmallestTextCss - 0.01f)
            problems.push_back("screens: " + ObjectPath(*text->gameObject()) + ": text down to " +
                               CssPixels(smallest) + " CSS px on a 360-px-wide phone (at least " +
                               "12)");
    }
    for (engine::Selectable* control : ui.GetComponentsInChildren<engine::Selectable>(true)) {
        auto* graphic = control->GetComponent<engine::Graphic>();
        auto* rect = control->GetComponent<engine::RectTransform>();
        if (!graphic || !rect || !graphic->raycastTarget) continue;
        const engine::Rect r = rect->rect();
        const float margin = 2 * std::max(0.0f, graphic->touchMargin);
        const float smallest = std::min(r.width, r.height) + margin;
        if (smallest * kPhoneCssPixelsPerUnit < kSmallestTouchCss - 0.01f)
            problems.push_back("screens: " + ObjectPath(*control->gameObject()) + ": " +
                               CssPixels(r.width + margin) + " x " + CssPixels(r.height + margin) +
                               " CSS px to touch on a 360-px-wide phone (at least 44)");
    }
}

// Plays each stage: the frame on its first frame, each decoy tapped alone, then the solution.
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
    if (engine::GameObject* ui = world.FindObject("UI")) {
        CheckScreens(*ui, problems);
        ui->SetActive(false);
    }
    Driver drive(world);
    if (!drive.RunUntil([] { return DataManager::stagesAsset() != nullptr; }, kShowSeconds) ||
        !drive.manager()) {
        problems.push_back("game: the player data or the level manager did not start");
        return;
    }
    drive.RunFor(1.0);  // the game's own first level settles
    StagesAsset& stages = *DataManager::stagesAsset();
    for (const std::string& name : names) {
        auto it = std::find_if(stages.list.begin(), stages.list.end(),
                               [&](const StageData& s) { return s.name == name; });
        if (it == stages.list.end()) continue;
        StageData& stage = *it;
        if (!engine::Templates::Exists(name)) continue;  // reported with the stage's files
        auto problem = [&](const std::string& what) { problems.push_back(name + ": " + what); };

        engine::GameObject* level = drive.Show(stage);
        if (!level) {
            problem("the level is not shown (its template does not load or has no Level)");
            continue;
        }
        LevelManager* lm = drive.manager();
        if (lm->mask) {
            CheckFrame(name, *level, lm->mask->bounds(), problems);
            CheckFingerTargets(name, *level, lm->mask->bounds(), problems);
        } else
            problem("the game scene has no level frame to check the art against");
        if (visitor) visitor(name, LintMoment::FirstFrame);

        std::string text, error;
        std::optional<Solution> solution;
        if (!ReadText(SolutionPath(name), text))
            problem("no recorded solution (levels/" + name + ".solution.json)");
        else if (!(solution = ParseSolution(text, error)))
            problem("bad recorded solution: " + error);

        // Colliders the solution touches are its objects; every other tappable one is a decoy.
        std::vector<engine::Collider2D*> colliders =
            level->GetComponentsInChildren<engine::Collider2D>();
        std::vector<engine::Collider2D*> solutionParts;
        std::vector<std::string> decoys;  // object paths under the level
        if (solution) {
            for (const SolutionAction& a : solution->actions) {
                std::vector<engine::Vector2> points;
                if (a.kind == SolutionAction::Kind::Press) {
                    if (engine::GameObject* g = drive.FindPath(a.object))
                        if (auto* c = g->GetComponent<engine::Collider2D>())
                            solutionParts.push_back(c);
                    continue;
                }
                for (engine::Vector2 p : a.points) {
                    engine::Vector2 w;
                    if (drive.ToWorld(p, a.screen, w)) points.push_back(w);
                }
                for (engine::Collider2D* c : colliders)
                    for (engine::Vector2 w : points)
                        if (c->OverlapPoint(w)) solutionParts.push_back(c);
            }
        }
        // Names only: every decoy is tapped in a fresh instance of the level.
        std::set<std::string> partNames;
        for (engine::Collider2D* c : solutionParts)
            partNames.insert(c->gameObject()->name());
        // The first instance is gone once the level is shown again: keep what it tells by name.
        std::set<std::string> wrongNames, enabledNames;
        std::vector<std::string> colliderNames;
        for (engine::Collider2D* c : colliders) {
            colliderNames.push_back(c->gameObject()->name());
            if (c->enabled()) enabledNames.insert(c->gameObject()->name());
            if (WiredToWrongOption(*c->gameObject())) wrongNames.insert(c->gameObject()->name());
        }
        // The solution first: only a working solution says which objects are not part of it.
        const bool solved = [&] {
            if (!solution || !drive.Show(stage)) return false;
            const std::string playError = drive.Play(*solution);
            if (!playError.empty()) {
                problem("its recorded solution cannot be played: " + playError);
                return false;
            }
            if (!drive.RunUntil([&] { return drive.finished(); }, kSolutionGrace)) {
                problem("its recorded solution does not finish it");
                return false;
            }
            if (visitor) {
                drive.RunFor(1.0);  // the win animation plays out
                visitor(name, LintMoment::Won);
            }
            return true;
        }();
        // Without a working solution only the objects wired as wrong answers are known decoys.
        for (const std::string& n : colliderNames) {
            if (std::find(decoys.begin(), decoys.end(), n) != decoys.end()) continue;
            const bool part = partNames.count(n) > 0;
            const bool wrong = wrongNames.count(n) > 0;
            if (enabledNames.count(n) && (wrong || (solved && !part))) decoys.push_back(n);
        }
        for (const std::string& decoyName : decoys) {
            engine::GameObject* again = drive.Show(stage);
            if (!again) break;
            engine::Collider2D* col = nullptr;
            std::vector<engine::Collider2D*> parts;
            for (auto* c : again->GetComponentsInChildren<engine::Collider2D>()) {
                if (!col && c->gameObject()->name() == decoyName) col = c;
                if (partNames.count(c->gameObject()->name())) parts.push_back(c);
            }
            if (!col) continue;
            engine::Vector2 p, s;
            if (!DecoyPoint(*col, parts, p) || !drive.ToScreen(p, false, s)) continue;
            drive.Tap(s);
            drive.RunUntil([&] { return drive.won(); }, kDecoySeconds);
            if (drive.won()) problem("a wrong tap on decoy " + decoyName + " finishes the level");
        }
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
    Json j = Json::parse(text, nullptr, false);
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
    Tables tables = ReadTables();
    report.problems.insert(report.problems.end(), tables.problems.begin(), tables.problems.end());
    for (const std::string& n : names)
        CheckStageFiles(n, tables, report.problems);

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
