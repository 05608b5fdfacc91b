// A piece of evidence: zoom in over the backdrop, zoom out and collect.
#include "game/puzzles/Evidence.h"

#include "game/foundation/TransformExtend.h"
#include "game/levelflow/LevelBus.h"
#include "engine/core/Log.h"
#include "engine/serialize/SceneEvent.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/tween/Tween.h"

PW_REGISTER_COMPONENT(Evidence);
PW_SCENE_ACTION(Evidence, "TouchEvidence", [](Evidence& e) { e.TouchEvidence(); });
PW_SCENE_ACTION(Evidence, "Hide", [](Evidence& e) { e.Hide(); });

void Evidence::Fields(engine::FieldList<Evidence>& f) {
    f.Add("bgFade", &Evidence::bgFade)
        .Add("timeAnim", &Evidence::timeAnim)
        .Add("isPlaying", &Evidence::isPlaying)
        .Add("timeDisable", &Evidence::timeDisable);
}

void Evidence::Start() {
    spr = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!spr) engine::Log::Error("[Evidence] " + gameObject()->path() + ": no SpriteRenderer");
    orderLayer = spr ? spr->sortingOrder() : 0;
    saveScale = transform()->lossyScale();
    savePos = transform()->localPosition();
}

void Evidence::TouchEvidence() {
    if (!isPlaying || isAnimating) return;
    if (!bgFade) {
        engine::Log::Error("[Evidence] " + gameObject()->path() + ": no backdrop (bgFade)");
        return;
    }
    if (isShow) {
        bgFade->action.RemoveAllListeners();
        Hide();
        return;
    }
    // The backdrop closes whichever piece opened it last, and nothing else.
    bgFade->action = engine::SceneEvent<>{};
    engine::Ref<Evidence> self = this;
    bgFade->action.AddListener([self] {
        if (self) self->Hide();
    });
    Show();
}

engine::BoneFollower* Evidence::ParentFollower() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<engine::BoneFollower>() : nullptr;
}

void Evidence::SetDetails(bool active, int order) {
    const int n = transform()->childCount();
    for (int i = 0; i + 1 < n; ++i) {
        engine::GameObject* child = transform()->GetChild(i)->gameObject();
        child->SetActive(active);
        if (auto* r = child->GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(order);
    }
}

void Evidence::Show() {
    engine::Ref<Evidence> self = this;
    tempDisable = true;
    engine::Tweens::DelayedCall(timeDisable, [self] {
        if (self) self->tempDisable = false;
    }).SetTarget(this);

    isAnimating = true;
    if (bgFade) bgFade->gameObject()->SetActive(true);
    if (spr) {
        spr->SetEnabled(true);
        spr->SetSortingOrder(kZoomedOrder);
    }
    SetDetails(true, kZoomedDetailOrder);

    // A piece carried by an animated character holds still while it is looked at.
    if (engine::BoneFollower* follower = ParentFollower()) {
        follower->followBonePosition = false;
        follower->followBoneRotation = false;
        follower->transform()->SetLocalEulerAngles({1.0f, 1.0f, 1.0f});
    }
    transform()->SetPosition({0, 0, 0});  // the scenes put the world origin at the view's centre
    TransformExtend::DoScale(transform(), saveScale.x, 1.0f, timeAnim, 0, false);
    if (!isDone) LevelBus::Post(EventID::FindEvidence, this);

    engine::Tweens::DelayedCall(timeAnim, [self] {
        if (!self) return;
        self->isAnimating = false;
        self->isShow = true;
    }).SetTarget(this);
}

void Evidence::Hide() {
    if (tempDisable) return;
    isAnimating = true;
    if (bgFade) bgFade->gameObject()->SetActive(false);
    if (engine::BoneFollower* follower = ParentFollower()) {
        follower->followBonePosition = true;
        follower->followBoneRotation = true;
    }
    transform()->SetLocalPosition(savePos);
    TransformExtend::DoScale(transform(), 1.0f, saveScale.x, timeAnim + 0.01f, 0, false);

    engine::Ref<Evidence> self = this;
    engine::Tweens::DelayedCall(timeAnim, [self] {
        if (!self) return;
        self->isAnimating = false;
        if (self->spr) {
            self->spr->SetSortingOrder(self->orderLayer);
            self->spr->SetEnabled(false);  // collected: the piece leaves the scene
        }
        self->SetDetails(false, self->orderLayer - 1);
        self->isShow = false;
    }).SetTarget(this);

    if (!isDone) {
        LevelBus::Post(EventID::CollectEvidence, this);
        isDone = true;
    }
}
