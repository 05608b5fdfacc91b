// The world the level checks play in.
#include "app/lint/LintWorld.h"

#include "engine/input/Input.h"
#include "engine/world2d/Camera.h"
#include "game/data/DataManager.h"
#include "game/levelflow/LevelBus.h"

namespace app::lint {
namespace {

// Real seconds the game gets for a level to appear after InitLevel (headless time runs as fast
// as it can).
constexpr double kShowSeconds = 10.0;
// Real seconds beyond the recorded actions' own length that playing them may take (a level
// covered by something the player waits out).
constexpr double kPlaySlackSeconds = 60.0;

}  // namespace

LintWorld::LintWorld(engine::World& w) : world_(w) {
    for (EventID id : {EventID::OnWaitWin, EventID::FinishLevel})
        LevelBus::On(id, EventHandler::Function(Owner(id), [this, id](const EventParam&) {
                         (id == EventID::FinishLevel ? finished_ : won_) = true;
                     }));
    player_ = engine::GameObject::Create("LintSolutionPlayer")->AddComponent<SolutionPlayer>();
}

LintWorld::~LintWorld() {
    for (EventID id : {EventID::OnWaitWin, EventID::FinishLevel})
        if (EventDispatcher* bus = EventDispatcher::Instance())
            bus->RemoveListener(id, EventHandler::Function(Owner(id), [](const EventParam&) {}));
}

const void* LintWorld::Owner(EventID id) const {
    return id == EventID::FinishLevel ? static_cast<const void*>(&finished_)
                                      : static_cast<const void*>(&won_);
}

LevelManager* LintWorld::manager() {
    for (const auto& r : world_.roots())
        for (LevelManager* m : r->GetComponentsInChildren<LevelManager>(true))
            return m;
    return nullptr;
}

engine::GameObject* LintWorld::Show(StageData& stage) {
    if (SolutionPlayer* p = player_.get()) p->Stop();
    LevelManager* lm = manager();
    if (!lm) return nullptr;
    DataManager::SetCurrentStage(&stage);
    LevelBus::Post(EventID::InitLevel);
    const bool shown = RunUntil(
        [&] { return lm->levelInstance && lm->levelInstance->gameObject()->name() == stage.name; },
        kShowSeconds);
    if (!shown) return nullptr;
    world_.Step();  // Awake and Start have run: the first frame the player sees
    won_ = finished_ = false;
    return lm->levelInstance ? lm->levelInstance->gameObject() : nullptr;
}

bool LintWorld::ToScreen(engine::Vector2 p, bool screen, engine::Vector2& out) const {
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

bool LintWorld::ToWorld(engine::Vector2 p, bool screen, engine::Vector2& out) const {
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

void LintWorld::Tap(engine::Vector2 screen) {
    engine::InputFeed::PointerDown(screen);
    engine::InputFeed::PointerUp(screen);
    world_.Run(2);
}

std::string LintWorld::Play(const Solution& solution) {
    SolutionPlayer* player = player_.get();
    if (!player) return "the solution player is gone";
    double length = 0;
    for (const SolutionAction& a : solution.actions)
        length += a.seconds;
    player->Play(solution);
    const bool ended = RunUntil(
        [&] { return player->actionsDone() || !player->error().empty() || !player->playing(); },
        length + kPlaySlackSeconds);
    if (!player->error().empty()) return player->error();
    if (!ended || !player->actionsDone())
        return "its actions did not end within " +
               std::to_string(static_cast<int>(length + kPlaySlackSeconds)) +
               " s (something covers the level)";
    return {};
}

engine::GameObject* LintWorld::FindPath(const std::string& path) const {
    return FindObjectByPath(world_, path);
}

}  // namespace app::lint
