// Skeleton content: a bone tree, sprite parts attached to bones, and named keyframed animations.
//
// File format (content/skeletons/NAME.json):
// {
//   "bones": [ {"name": "root"},
//              {"name": "arm", "parent": "root", "x": 0.2, "y": 0.5, "rotation": 0, "scaleX": 1,
//              "scaleY": 1} ],
//   "parts": [ {"name": "body", "bone": "root", "sprite": "sprites/cat/body", "x": 0, "y": 0,
//               "rotation": 0, "scaleX": 1, "scaleY": 1, "color": [1, 1, 1, 1]} ],   // drawn in
//               list order
//   "animations": {
//     "idle": { "length": 1.0,
//               "bones": { "arm": { "rotate":    [ {"time": 0, "value": 0}, {"time": 0.5, "value":
//               30} ],
//                                   "translate": [ {"time": 0, "x": 0, "y": 0} ],
//                                   "scale":     [ {"time": 0, "x": 1, "y": 1, "curve": "stepped"}
//                                   ] } },
//               "parts": { "body": { "alpha": [ {"time": 0, "value": 1}, {"time": 1, "value": 0} ]
//               } } }
//   }
// }
// Bone and part values are in world units and degrees, relative to the parent bone. Keys are
// interpolated linearly unless they carry "curve": "stepped" (hold the value until the next key).
// Animation timelines are offsets added to (rotate, translate) or multiplied with (scale, alpha)
// the setup pose.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Thrown for a missing animation, bone or data set; callers catch it and carry on.
class SkeletonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class KeyCurve { Linear, Stepped };

struct ScalarKey {
    float time = 0;
    float value = 0;
    KeyCurve curve = KeyCurve::Linear;  // from this key to the next
};

struct Vector2Key {
    float time = 0;
    Vector2 value;
    KeyCurve curve = KeyCurve::Linear;
};

struct BoneTimeline {
    int bone = -1;
    std::vector<ScalarKey> rotate;
    std::vector<Vector2Key> translate;
    std::vector<Vector2Key> scale;
};

struct PartTimeline {
    int part = -1;
    std::vector<ScalarKey> alpha;
};

struct SkeletonAnimationClip {
    std::string name;
    float length = 0;  // seconds
    std::vector<BoneTimeline> bones;
    std::vector<PartTimeline> parts;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into bones, always before this bone
    Vector2 position;
    float rotation = 0;  // degrees
    Vector2 scale{1, 1};
};

struct PartData {
    std::string name;
    int bone = 0;
    std::string sprite;  // content id of the sprite
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
    Color color;
};

class SkeletonData {
  public:
    // Parses a skeleton file; throws SkeletonError naming the file and the faulty entry.
    static std::shared_ptr<const SkeletonData> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<const SkeletonData> Parse(const std::string& json,
                                                     const std::string& displayName);
    // Loads "skeletons/<id>.json" from the content folder once and keeps it.
    static std::shared_ptr<const SkeletonData> Get(const std::string& id);

    const std::string& name() const { return name_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<PartData>& parts() const { return parts_; }
    const SkeletonAnimationClip* FindAnimation(const std::string& name) const;
    const std::map<std::string, SkeletonAnimationClip>& animations() const { return animations_; }
    int FindBone(const std::string& name) const;

  private:
    std::string name_;
    std::vector<BoneData> bones_;
    std::vector<PartData> parts_;
    std::map<std::string, SkeletonAnimationClip> animations_;
};

// Samples a keyed track at `time` (seconds); an empty track gives `fallback`.
float SampleScalar(const std::vector<ScalarKey>& keys, float time, float fallback);
Vector2 SampleVector(const std::vector<Vector2Key>& keys, float time, Vector2 fallback);

}  // namespace engine
