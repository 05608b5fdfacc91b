// Skeletons inside a canvas.
#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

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
    if (!instance_.data()) return;
    const Color base = DrawColor(context.alpha);
    if (base.a <= 0) return;
    const Affine2 toScreen =
        context.toScreen * Affine2::Scale(referencePixelsPerUnit, referencePixelsPerUnit);
    instance_.ForEachVisiblePart(
        base, [&](const Sprite& sprite, Color tint, const Matrix4x4& pose) {
            DrawCommand& c = list.PushSprite(sprite, toScreen * Affine2::FromMatrix(pose), tint,
                                             false, false, DrawSpace::Screen);
            c.clip = context.clip;
        });
}

}  // namespace engine

PW_REGISTER_COMPONENT(engine::SkeletonGraphic);
