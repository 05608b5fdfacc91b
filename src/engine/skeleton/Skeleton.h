// Skeleton playback: an animation state on track 0, the evaluated pose, the world skeleton
// component and the bone follower.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/serialize/Reflect.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// The animation playing on a track.
struct TrackEntry {
    std::string animationName;
    float animationEnd = 0;  // length in seconds
    bool loop = false;
    float timeScale = 1;               // playback speed of this entry
    float trackTime = 0;               // seconds played (scaled), not wrapped
    int completions = 0;               // times the end was reached (every loop counts)
    std::function<void()> onComplete;  // called each time the end is reached

    // The time sampled in the animation: wrapped when looping, held at the end otherwise.
    float animationTime() const;
    bool isComplete() const { return completions > 0; }
};

// Evaluated bone and part pose in skeleton space (world units, degrees).
struct PartPose {
    Matrix4x4 transform;  // part's quad space -> skeleton space
    float alpha = 1;
};

// The playback state shared by the world skeleton and the UI skeleton view.
class SkeletonInstance {
  public:
    void SetData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* data() const { return data_.get(); }

    // Starts `name` on track 0 (the only track the game uses), replacing what played there.
    // Throws SkeletonError when the animation does not exist.
    TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
    // Length of a named animation in seconds; throws SkeletonError when missing.
    float AnimationLength(const std::string& name) const;
    bool HasAnimation(const std::string& name) const;
    TrackEntry* current() { return hasEntry_ ? &entry_ : nullptr; }
    const TrackEntry* current() const { return hasEntry_ ? &entry_ : nullptr; }
    void ClearTrack() { hasEntry_ = false; }

    // Advances the current entry by `deltaSeconds` times its speed, then poses the skeleton.
    void Advance(float deltaSeconds);
    void Pose();

    const std::vector<Matrix4x4>& boneTransforms() const { return bones_; }
    const std::vector<PartPose>& parts() const { return parts_; }
    // Calls draw(sprite, tint, transform) for each part of the pose that shows: it names a
    // sprite (one that cannot be loaded shows the placeholder) and its opacity is above 0. The tint
    // is `base` times the part's colour, with the pose's opacity in place of the part's own; the
    // transform is in skeleton space. Both the world skeleton and the UI view draw through this.
    template <class F>
    void ForEachVisiblePart(Color base, F&& draw) const;
    // A bone's position and rotation in skeleton space; throws SkeletonError for unknown names.
    Vector2 BonePosition(const std::string& bone) const;
    float BoneRotation(const std::string& bone) const;

  private:
    std::shared_ptr<const SkeletonData> data_;
    TrackEntry entry_;
    bool hasEntry_ = false;
    std::vector<Matrix4x4> bones_;
    std::vector<float> boneRotations_;
    std::vector<PartPose> parts_;
};

template <class F>
void SkeletonInstance::ForEachVisiblePart(Color base, F&& draw) const {
    if (!data_) return;
    const std::vector<PartData>& parts = data_->parts();
    for (size_t i = 0; i < parts_.size() && i < parts.size(); ++i) {
        const PartData& part = parts[i];
        if (part.sprite.empty() || parts_[i].alpha <= 0) continue;
        const Sprite* sprite = SpriteRegistry::Get(part.sprite);
        if (!sprite) continue;
        Color tint = base * part.color;
        tint.a = base.a * parts_[i].alpha;
        draw(*sprite, tint, parts_[i].transform);
    }
}

// A skeleton in the world, animated in game time and drawn part by part in its sorting order.
class SkeletonAnimation : public Renderer {
  public:
    ContentId skeletonData;     // "skeletons/<name>"
    std::string animationName;  // played from Awake when set
    bool loop = true;
    bool restartOnEnable = false;  // plays animationName from its start each time it is enabled
    float timeScale = 1;  // speed of the whole skeleton
    Color color;

    static void Fields(FieldList<SkeletonAnimation>& f);

    bool receivesFrameCallbacks() const override { return true; }
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Draw(DrawList& list, const RenderContext& context) override;

    SkeletonInstance& skeleton() { return instance_; }
    const SkeletonInstance& skeleton() const { return instance_; }
    // Shortcut for SetAnimation(0, name, loop); throws SkeletonError for a missing name.
    TrackEntry& PlayAnimation(const std::string& name, bool loopIt);
    // Loads the data set named by `skeletonData` again (after the field changed).
    void Initialize();
    bool valid() const { return instance_.data() != nullptr; }

  private:
    SkeletonInstance instance_;
};

// Copies a bone's world position and/or rotation onto this object every frame.
class BoneFollower : public Behaviour {
  public:
    Ref<SkeletonAnimation> skeletonAnimation;
    std::string boneName;
    bool followBonePosition = true;
    bool followBoneRotation = true;
    bool followZPosition = false;  // false keeps this object's own z

    static void Fields(FieldList<BoneFollower>& f);
    void LateUpdate() override;
};

}  // namespace engine
