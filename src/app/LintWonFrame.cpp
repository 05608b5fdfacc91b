// The lint's won-frame check for leftovers of collected pieces.
#include "app/LintWonFrame.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/Skeleton.h"
#include "game/puzzles/Evidence.h"

namespace app {
namespace {

bool Drawn(const engine::SpriteRenderer* r) {
    return r && r->enabled() && r->gameObject()->activeInHierarchy() && r->color.a > 0;
}

}  // namespace

void CheckWonFrame(const std::string& stage, engine::GameObject& level,
                   std::vector<std::string>& problems) {
    for (Evidence* e : level.GetComponentsInChildren<Evidence>(true)) {
        if (!e->isDone) continue;  // only what the player collected has to be gone
        const std::string name = e->gameObject()->name();
        if (Drawn(e->spr.get()))
            problems.push_back(stage + ": won frame still shows the collected " + name);
        // A piece carried by an animated rig (a kite on its string) takes the rig with it.
        engine::Transform* parent = e->transform()->parent();
        const engine::BoneFollower* follower =
            parent ? parent->gameObject()->GetComponent<engine::BoneFollower>() : nullptr;
        const engine::SkeletonAnimation* rig =
            follower ? follower->skeletonAnimation.get() : nullptr;
        if (rig && rig->enabled() && rig->gameObject()->activeInHierarchy())
            problems.push_back(stage + ": won frame still shows " + rig->gameObject()->name() +
                               ", which carried the collected " + name);
    }
}

}  // namespace app
