// Shared pieces of the level-flow tests: an event recorder, a world with a fresh data folder,
// the game scene, and taps at world points through the pointer input.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../engine/storage/TempFolder.h"
#include "game/data/DataManager.h"
#include "game/foundation/EventDispatcher.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/serialize/SceneLoader.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/world2d/Camera.h"

namespace levelflow_testing {

// One post seen by the recorder.
struct Posted {
    EventID id;
    std::string payload;  // "", "true"/"false", the int, or the object's name
    int frame;
    double realTime;
    double gameTime;
    size_t points = 0;  // size of a point-list payload
};

// Records every post of the listed events, in order.
class EventRecorder {
  public:
    explicit EventRecorder(std::vector<EventID> ids) : ids_(std::move(ids)) {
        for (size_t i = 0; i < ids_.size(); ++i)
            EventDispatcher::Instance()->RegisterListener(ids_[i], Handler(i), EventType::Early);
    }
    ~EventRecorder() {
        if (!engine::World::current()) return;
        for (size_t i = 0; i < ids_.size(); ++i)
            if (EventDispatcher* bus = EventDispatcher::Instance())
                bus->RemoveListener(ids_[i], Handler(i));
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<Posted>& posts() const { return posts_; }
    int Count(EventID id) const {
        int n = 0;
        for (const Posted& p : posts_)
            n += p.id == id;
        return n;
    }
    const Posted* First(EventID id) const {
        for (const Posted& p : posts_)
            if (p.id == id) return &p;
        return nullptr;
    }
    // Event names in order, e.g. "OnWaitWin OnCheckLevelPass".
    std::string Names() const {
        std::string s;
        for (const Posted& p : posts_) {
            if (!s.empty()) s += ' ';
            s += EventIDName(p.id);
        }
        return s;
    }
    void Clear() { posts_.clear(); }

  private:
    EventHandler Handler(size_t i) {
        // One distinct owner per event (its slot in ids_), so each registration can be removed.
        const EventID id = ids_[i];
        return EventHandler::Function(&ids_[i], [this, id](const EventParam& p) {
            Posted e{id, "", engine::World::current()->frameCount(),
                     engine::World::current()->unscaledTime(), engine::World::current()->time()};
            if (p.isBool()) e.payload = p.AsBool() ? "true" : "false";
            if (p.isInt()) e.payload = std::to_string(p.AsInt());
            if (auto* o = p.As<engine::Component>()) e.payload = o->gameObject()->name();
            if (auto* g = p.As<engine::GameObject>()) e.payload = g->name();
            if (auto* pts = p.AsPoints()) e.points = pts->size();
            posts_.push_back(e);
        });
    }
    std::vector<EventID> ids_;
    std::vector<Posted> posts_;
};

// A world with its own data folder and preferences, as on a fresh install.
class WorldFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::SetOverride(data.path());
        engine::Prefs::ResetForTests();
        world.emplace();
        engine::PointerRouter::Install(*world);
    }
    void TearDown() override {
        world.reset();
        engine::Prefs::ResetForTests();
        engine::DataFolder::Reset();
    }
    // The game scene, as the game starts it.
    // The game scene, as the game starts it. The level-flow tests play the level at once, so
    // the start screens that would stand over it (the splash, the daily reward of a first
    // start) are put away before the first frame.
    void LoadGameScene() {
        engine::LoadedScene scene =
            engine::LoadSceneFromFile(engine::Content::Path("scenes/Game.json"));
        ASSERT_TRUE(scene.ok()) << scene.error;
        if (engine::GameObject* ui = Root("UI"))
            for (const char* screen : {"Splash", "Daily"})
                if (engine::Transform* t = ui->transform()->Find(screen))
                    t->gameObject()->SetActive(false);
    }
    // A root object by name, active or not.
    engine::GameObject* Root(std::string_view name) const {
        for (const auto& r : world->roots())
            if (r->name() == name) return r.get();
        return nullptr;
    }
    // Runs frames until `done` holds or `seconds` of real time have passed.
    template <class F>
    bool RunUntil(F done, double seconds = 30.0) {
        const double end = world->unscaledTime() + seconds;
        while (!done()) {
            if (world->unscaledTime() > end) return false;
            world->Step();
        }
        return true;
    }
    // A tap at a world point: pressed in the next frame, released in the one after.
    void TapWorld(engine::Vector2 p) {
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        engine::Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
        engine::InputFeed::PointerDown({s.x, s.y});
        engine::InputFeed::PointerUp({s.x, s.y});
        world->Run(2);
    }

    engine::testing::TempFolder data;
    std::optional<engine::World> world;
};

}  // namespace levelflow_testing
