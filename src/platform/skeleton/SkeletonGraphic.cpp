// Skeletons inside a canvas.
#include "platform/skeleton/SkeletonGraphic.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// Shows one skeleton instance as a canvas graphic. Awake loads the data set through Initialize and
// starts the opening animation on track 0, Update advances the instance by the frame time, and
// Populate turns its visible parts into sprite commands. These steps share instance_, so a failed
// load leaves the earlier skeleton running and drawn.
void SkeletonGraphic::Fields(FieldList<SkeletonGraphic>& f) {
    f.Add("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
        .Add("startingAnimation", &SkeletonGraphic::startingAnimation)
        .Add("startingLoop", &SkeletonGraphic::startingLoop)
        .Add("timeScale", &SkeletonGraphic::timeScale)
        .Add("unscaledTime", &SkeletonGraphic::unscaledTime)
        .Add("referencePixelsPerUnit", &SkeletonGraphic::referencePixelsPerUnit)
        .Inherit<Graphic>();
}

void SkeletonGraphic::Awake() {
    Graphic::Awake();
    Initialize();
}

bool SkeletonGraphic::Initialize() {
    if (skeletonDataAsset.empty()) {
        // An empty asset clears the view, unlike a failed load below, which returns before SetData
        // is reached.
        instance_.SetData(nullptr);
        return false;
    }
    std::shared_ptr<const SkeletonData> data;
    try {
        data = SkeletonData::Get(skeletonDataAsset.id);
    } catch (const SkeletonError& e) {
        // The view keeps showing what it had.
        Log::Error("[SkeletonGraphic] " + gameObject()->name() + ": " + e.what());
        return false;
    }
    instance_.SetData(std::move(data));
    if (!startingAnimation.empty()) {
        try {
            instance_.SetAnimation(0, startingAnimation, startingLoop);
        } catch (const SkeletonError& e) {
            // A missing starting animation is only logged: the data did load, so the result is
            // still true.
            Log::Error("[SkeletonGraphic] " + gameObject()->name() + ": " + e.what());
        }
    }
    return true;
}

bool SkeletonGraphic::SetSkeletonData(const ContentId& id) {
    skeletonDataAsset = id;
    return Initialize();
}

TrackEntry& SkeletonGraphic::PlayAnimation(const std::string& name, bool loop) {
    return instance_.SetAnimation(0, name, loop);
}

void SkeletonGraphic::Update() {
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    instance_.Advance(dt * timeScale);
}

void SkeletonGraphic::Populate(DrawList& list, const DrawContext& context) {
    const SkeletonData* data = instance_.data();
    if (!data) return;
    const Color base = DrawColor(context.alpha);
    if (base.a <= 0) return;
    const Affine2 toScreen =
        context.toScreen * Affine2::Scale(referencePixelsPerUnit, referencePixelsPerUnit);
    const auto& poses = instance_.parts();
    for (size_t i = 0; i < poses.size() && i < data->parts().size(); ++i) {
        const PartData& part = data->parts()[i];
        if (part.sprite.empty() || poses[i].alpha <= 0) continue;
        const Sprite* sprite = SpriteRegistry::Get(part.sprite);
        if (!sprite) continue;
        Color tint = base * part.color;
        tint.a = base.a * poses[i].alpha;
        DrawCommand& c =
            list.PushSprite(*sprite, toScreen * Affine2::FromMatrix(poses[i].transform), tint,
                            false, false, DrawSpace::Screen);
        c.clip = context.clip;
    }
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::SkeletonGraphic);
