// Shared pieces of the puzzle-kind tests: skeletons with animations of given lengths, fixture
// templates loaded from strings, and pointer gestures at world points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../levelflow/LevelFlowFixture.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace puzzles_testing {

// A skeleton whose animations "1", "2" and "3" last the given seconds (negative: missing).
inline std::shared_ptr<const engine::SkeletonData> Skeleton(float len1, float len2, float len3) {
    std::string anims;
    auto add = [&](const char* name, float len) {
        if (len < 0) return;
        if (!anims.empty()) anims += ",";
        anims += "\"" + std::string(name) + "\": {\"length\": " + std::to_string(len) + "}";
    };
    add("1", len1);
    add("2", len2);
    add("3", len3);
    return engine::SkeletonData::Parse(
        R"({"bones": [{"name": "root"}], "parts": [], "animations": {)" + anims + "}}", "test");
}

class PuzzleFixture : public levelflow_testing::WorldFixture {
  protected:
    // Loads a fixture scene; fails the test on a loader error.
    void Load(const std::string& json) {
        engine::LoadedScene scene = engine::LoadSceneFromString(json, "fixture.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
    }
    engine::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        engine::GameObject* root = world->FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    void SetSkeleton(const std::string& path, float len1, float len2, float len3) {
        auto* anim = Get<engine::SkeletonAnimation>(path);
        ASSERT_NE(anim, nullptr) << path;
        // Awake (deferred for inactive objects) loads the data named in the fields, so it has
        // to run before the data set goes in.
        engine::GameObject* go = anim->gameObject();
        const bool active = go->activeSelf();
        go->SetActive(true);
        anim->skeleton().SetData(Skeleton(len1, len2, len3));
        go->SetActive(active);
    }
    static engine::Vector2 Screen(engine::Vector2 w) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    // Finger gestures through the pointer input; each takes one frame.
    void Down(engine::Vector2 w) {
        engine::InputFeed::PointerDown(Screen(w));
        world->Step();
    }
    void Move(engine::Vector2 w) {
        engine::InputFeed::PointerMove(Screen(w));
        world->Step();
    }
    void Up(engine::Vector2 w) {
        engine::InputFeed::PointerUp(Screen(w));
        world->Step();
    }
    // Frames for `seconds` of simulated time.
    void Wait(double seconds) {
        const double end = world->unscaledTime() + seconds;
        while (world->unscaledTime() < end - 1e-9)
            world->Step();
    }
};

}  // namespace puzzles_testing
