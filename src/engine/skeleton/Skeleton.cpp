// Skeleton playback and posing.
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

float TrackEntry::animationTime() const {
    if (animationEnd <= 0) return 0;
    if (loop) return std::fmod(trackTime, animationEnd);
    return std::min(trackTime, animationEnd);
}

void SkeletonInstance::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    hasEntry_ = false;
    Pose();
}

TrackEntry& SkeletonInstance::SetAnimation(int track, const std::string& name, bool loop) {
    if (track != 0)
        throw SkeletonError("only track 0 is supported, asked for track " + std::to_string(track));
    if (!data_) throw SkeletonError("no skeleton data set, cannot play '" + name + "'");
    const SkeletonAnimationClip* clip = data_->FindAnimation(name);
    if (!clip) throw SkeletonError("Animation not found: " + name + " in " + data_->name());
    entry_ = TrackEntry{};
    entry_.animationName = name;
    entry_.animationEnd = clip->length;
    entry_.loop = loop;
    hasEntry_ = true;
    Pose();
    return entry_;
}

float SkeletonInstance::AnimationLength(const std::string& name) const {
    const SkeletonAnimationClip* clip = data_ ? data_->FindAnimation(name) : nullptr;
    if (!clip)
        throw SkeletonError("Animation not found: " + name + (data_ ? " in " + data_->name() : ""));
    return clip->length;
}

bool SkeletonInstance::HasAnimation(const std::string& name) const {
    return data_ && data_->FindAnimation(name);
}

void SkeletonInstance::Advance(float deltaSeconds) {
    if (hasEntry_) {
        TrackEntry& e = entry_;
        float before = e.trackTime;
        e.trackTime += deltaSeconds * e.timeScale;
        if (e.animationEnd > 0) {
            // Count each pass over the end; a looping entry may pass several in one long step.
            int passesBefore = static_cast<int>(std::floor(before / e.animationEnd));
            int passesNow = static_cast<int>(std::floor(e.trackTime / e.animationEnd));
            int reached = e.loop ? passesNow - passesBefore
                                 : (before < e.animationEnd && e.trackTime >= e.animationEnd);
            for (int i = 0; i < reached; ++i) {
                ++e.completions;
                if (e.onComplete) e.onComplete();
                if (!hasEntry_ || &e != &entry_) break;
            }
        } else if (e.completions == 0) {
            ++e.completions;
            if (e.onComplete) e.onComplete();
        }
    }
    Pose();
}

void SkeletonInstance::Pose() {
    bones_.clear();
    boneRotations_.clear();
    parts_.clear();
    if (!data_) return;
    const auto& bones = data_->bones();
    const SkeletonAnimationClip* clip =
        hasEntry_ ? data_->FindAnimation(entry_.animationName) : nullptr;
    float t = hasEntry_ ? entry_.animationTime() : 0;

    std::vector<Vector2> pos(bones.size()), scale(bones.size());
    std::vector<float> rot(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        pos[i] = bones[i].position;
        rot[i] = bones[i].rotation;
        scale[i] = bones[i].scale;
    }
    std::vector<float> alpha(data_->parts().size(), 1.0f);
    if (clip) {
        for (const BoneTimeline& tl : clip->bones) {
            auto b = static_cast<size_t>(tl.bone);
            rot[b] += SampleScalar(tl.rotate, t, 0);
            pos[b] += SampleVector(tl.translate, t, {0, 0});
            Vector2 s = SampleVector(tl.scale, t, {1, 1});
            scale[b] = {scale[b].x * s.x, scale[b].y * s.y};
        }
        for (const PartTimeline& tl : clip->parts)
            alpha[static_cast<size_t>(tl.part)] = SampleScalar(tl.alpha, t, 1);
    }
    bones_.resize(bones.size());
    boneRotations_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Matrix4x4 local = Matrix4x4::TRS({pos[i].x, pos[i].y, 0}, Quaternion::Euler({0, 0, rot[i]}),
                                         {scale[i].x, scale[i].y, 1});
        int parent = bones[i].parent;
        bones_[i] = parent >= 0 ? bones_[static_cast<size_t>(parent)] * local : local;
        boneRotations_[i] =
            rot[i] + (parent >= 0 ? boneRotations_[static_cast<size_t>(parent)] : 0);
    }
    for (size_t i = 0; i < data_->parts().size(); ++i) {
        const PartData& p = data_->parts()[i];
        Matrix4x4 local =
            Matrix4x4::TRS({p.position.x, p.position.y, 0}, Quaternion::Euler({0, 0, p.rotation}),
                           {p.scale.x, p.scale.y, 1});
        parts_.push_back({bones_[static_cast<size_t>(p.bone)] * local, alpha[i] * p.color.a});
    }
}

Vector2 SkeletonInstance::BonePosition(const std::string& bone) const {
    int b = data_ ? data_->FindBone(bone) : -1;
    if (b < 0) throw SkeletonError("Bone not found: " + bone);
    Vector3 t = bones_[static_cast<size_t>(b)].translation();
    return {t.x, t.y};
}

float SkeletonInstance::BoneRotation(const std::string& bone) const {
    int b = data_ ? data_->FindBone(bone) : -1;
    if (b < 0) throw SkeletonError("Bone not found: " + bone);
    return boneRotations_[static_cast<size_t>(b)];
}

// --- SkeletonAnimation ----------------------------------------------------------------------

void SkeletonAnimation::Fields(FieldList<SkeletonAnimation>& f) {
    f.Add("skeletonData", &SkeletonAnimation::skeletonData);
    f.Add("animationName", &SkeletonAnimation::animationName);
    f.Add("loop", &SkeletonAnimation::loop);
    f.Add("restartOnEnable", &SkeletonAnimation::restartOnEnable);
    f.Add("timeScale", &SkeletonAnimation::timeScale);
    f.Add("color", &SkeletonAnimation::color);
    f.Inherit<Renderer>();
}

void SkeletonAnimation::Awake() {
    Initialize();
}

void SkeletonAnimation::OnEnable() {
    Renderer::OnEnable();
    if (restartOnEnable && valid() && !animationName.empty())
        instance_.SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::Initialize() {
    if (skeletonData.empty()) {
        instance_.SetData(nullptr);
        return;
    }
    try {
        instance_.SetData(SkeletonData::Get(skeletonData.id));
        if (!animationName.empty()) instance_.SetAnimation(0, animationName, loop);
    } catch (const SkeletonError& e) {
        Log::Error("[Skeleton] " + gameObject()->name() + ": " + e.what());
    }
}

TrackEntry& SkeletonAnimation::PlayAnimation(const std::string& name, bool loopIt) {
    return instance_.SetAnimation(0, name, loopIt);
}

void SkeletonAnimation::Update() {
    instance_.Advance(Time::deltaTime() * timeScale);
}

void SkeletonAnimation::Draw(DrawList& list, const RenderContext& context) {
    if (!instance_.data()) return;
    const Matrix4x4& toWorld = transform()->localToWorld();
    instance_.ForEachVisiblePart(
        color, [&](const Sprite& sprite, Color tint, const Matrix4x4& pose) {
            DrawCommand& c = list.PushSprite(sprite, Affine2::FromMatrix(toWorld * pose), tint);
            ApplyMask(c, context);
        });
}

// --- BoneFollower ---------------------------------------------------------------------------

void BoneFollower::Fields(FieldList<BoneFollower>& f) {
    f.Add("skeletonAnimation", &BoneFollower::skeletonAnimation);
    f.Add("boneName", &BoneFollower::boneName);
    f.Add("followBonePosition", &BoneFollower::followBonePosition);
    f.Add("followBoneRotation", &BoneFollower::followBoneRotation);
    f.Add("followZPosition", &BoneFollower::followZPosition);
}

void BoneFollower::LateUpdate() {
    SkeletonAnimation* skel = skeletonAnimation.get();
    if (!skel || !skel->valid() || boneName.empty()) return;
    try {
        Transform* st = skel->transform();
        if (followBonePosition) {
            Vector2 local = skel->skeleton().BonePosition(boneName);
            Vector3 world = st->TransformPoint({local.x, local.y, 0});
            if (!followZPosition) world.z = transform()->position().z;
            transform()->SetPosition(world);
        }
        if (followBoneRotation) {
            float z = st->eulerAngles().z + skel->skeleton().BoneRotation(boneName);
            transform()->SetEulerAngles({0, 0, z});
        }
    } catch (const SkeletonError& e) {
        Log::Warning("[BoneFollower] " + gameObject()->name() + ": " + e.what());
        boneName.clear();  // warn once, then stop following
    }
}

PW_REGISTER_COMPONENT(SkeletonAnimation);
PW_REGISTER_COMPONENT(BoneFollower);

}  // namespace engine
