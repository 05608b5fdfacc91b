// Skeleton file parsing and keyframe sampling.
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

struct Parser {
    std::string file;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw SkeletonError(file + ": " + where + ": " + what);
    }

    float Number(const json& j, const char* key, float fallback, const std::string& where) const {
        if (!j.contains(key)) return fallback;
        const json& v = j.at(key);
        if (!v.is_number()) Fail(where, std::string("'") + key + "' must be a number");
        return Finite(v, where, key);
    }

    // A number beyond float range would turn into infinity (which no file can hold).
    float Finite(const json& v, const std::string& where, const char* key) const {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail(where, std::string("'") + key + "' is out of range");
        return static_cast<float>(d);
    }

    std::string Text(const json& j, const char* key, const std::string& where,
                     bool required) const {
        if (!j.contains(key)) {
            if (required) Fail(where, std::string("missing '") + key + "'");
            return {};
        }
        if (!j.at(key).is_string()) Fail(where, std::string("'") + key + "' must be a string");
        return j.at(key).get<std::string>();
    }

    KeyCurve Curve(const json& key, const std::string& where) const {
        std::string c = Text(key, "curve", where, false);
        if (c.empty() || c == "linear") return KeyCurve::Linear;
        if (c == "stepped") return KeyCurve::Stepped;
        Fail(where, "unknown curve '" + c + "' (linear or stepped)");
    }

    template <class Key, class Read>
    std::vector<Key> Keys(const json& j, const char* key, const std::string& where, float length,
                          Read read) const {
        std::vector<Key> out;
        if (!j.contains(key)) return out;
        if (!j.at(key).is_array()) Fail(where, std::string("'") + key + "' must be a list of keys");
        for (const json& k : j.at(key)) {
            std::string at = where + "." + key + "[" + std::to_string(out.size()) + "]";
            if (!k.is_object()) Fail(at, "a key must be an object");
            Key out1;
            out1.time = Number(k, "time", 0, at);
            if (out1.time < 0 || out1.time > length + 1e-4f) Fail(at, "time outside the animation");
            if (!out.empty() && out1.time < out.back().time) Fail(at, "keys must be in time order");
            read(k, out1, at);
            out1.curve = Curve(k, at);
            out.push_back(out1);
        }
        return out;
    }
};

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::LoadFile(const std::filesystem::path& file) {
    // Through the file helpers: a named pipe in the file's place is refused, never waited on.
    FileValue<std::string> text = ReadFileText(file);
    if (!text)
        throw SkeletonError(file.string() + ": cannot open skeleton file (" + text.error + ")");
    return Parse(text.value, file.filename().string());
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text,
                                                        const std::string& displayName) {
    Parser p{displayName};
    std::string why;
    json root = ParseJson(text, why);
    if (!root.is_object())
        p.Fail("file", "not a JSON object" + (why.empty() ? std::string() : " (" + why + ")"));

    auto data = std::make_shared<SkeletonData>();
    data->name_ = displayName;
    if (!root.contains("bones") || !root["bones"].is_array() || root["bones"].empty())
        p.Fail("bones", "a skeleton needs a list with at least one bone");
    for (const json& b : root["bones"]) {
        std::string where = "bones[" + std::to_string(data->bones_.size()) + "]";
        if (!b.is_object()) p.Fail(where, "a bone must be an object");
        BoneData bone;
        bone.name = p.Text(b, "name", where, true);
        if (data->FindBone(bone.name) >= 0) p.Fail(where, "duplicate bone '" + bone.name + "'");
        std::string parent = p.Text(b, "parent", where, false);
        if (!parent.empty()) {
            bone.parent = data->FindBone(parent);
            if (bone.parent < 0) p.Fail(where, "parent '" + parent + "' must be listed before it");
        } else if (!data->bones_.empty()) {
            bone.parent = 0;  // a bone without a parent hangs from the root bone
        }
        bone.position = {p.Number(b, "x", 0, where), p.Number(b, "y", 0, where)};
        bone.rotation = p.Number(b, "rotation", 0, where);
        bone.scale = {p.Number(b, "scaleX", 1, where), p.Number(b, "scaleY", 1, where)};
        data->bones_.push_back(bone);
    }

    if (root.contains("parts")) {
        if (!root["parts"].is_array()) p.Fail("parts", "must be a list");
        for (const json& j : root["parts"]) {
            std::string where = "parts[" + std::to_string(data->parts_.size()) + "]";
            if (!j.is_object()) p.Fail(where, "a part must be an object");
            PartData part;
            part.name = p.Text(j, "name", where, true);
            std::string bone = p.Text(j, "bone", where, false);
            part.bone = bone.empty() ? 0 : data->FindBone(bone);
            if (part.bone < 0) p.Fail(where, "unknown bone '" + bone + "'");
            part.sprite = p.Text(j, "sprite", where, false);
            part.position = {p.Number(j, "x", 0, where), p.Number(j, "y", 0, where)};
            part.rotation = p.Number(j, "rotation", 0, where);
            part.scale = {p.Number(j, "scaleX", 1, where), p.Number(j, "scaleY", 1, where)};
            if (j.contains("color")) {
                const json& c = j["color"];
                if (!c.is_array() || (c.size() != 3 && c.size() != 4) ||
                    !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); }))
                    p.Fail(where, "'color' must be [r, g, b] or [r, g, b, a]");
                part.color = {p.Finite(c[0], where, "color"), p.Finite(c[1], where, "color"),
                              p.Finite(c[2], where, "color"),
                              c.size() == 4 ? p.Finite(c[3], where, "color") : 1.0f};
            }
            data->parts_.push_back(part);
        }
    }

    if (root.contains("animations")) {
        if (!root["animations"].is_object())
            p.Fail("animations", "must be an object of named animations");
        for (auto& [name, a] : root["animations"].items()) {
            std::string where = "animations." + name;
            if (!a.is_object()) p.Fail(where, "an animation must be an object");
            SkeletonAnimationClip clip;
            clip.name = name;
            clip.length = p.Number(a, "length", -1, where);
            if (clip.length < 0) p.Fail(where, "needs a 'length' in seconds >= 0");
            if (a.contains("bones")) {
                for (auto& [boneName, t] : a["bones"].items()) {
                    std::string at = where + ".bones." + boneName;
                    BoneTimeline tl;
                    tl.bone = data->FindBone(boneName);
                    if (tl.bone < 0) p.Fail(at, "unknown bone");
                    tl.rotate =
                        p.Keys<ScalarKey>(t, "rotate", at, clip.length,
                                          [&](const json& k, ScalarKey& out, const std::string& w) {
                                              out.value = p.Number(k, "value", 0, w);
                                          });
                    auto readVec = [&](float def) {
                        return [&p, def](const json& k, Vector2Key& out, const std::string& w) {
                            out.value = {p.Number(k, "x", def, w), p.Number(k, "y", def, w)};
                        };
                    };
                    tl.translate = p.Keys<Vector2Key>(t, "translate", at, clip.length, readVec(0));
                    tl.scale = p.Keys<Vector2Key>(t, "scale", at, clip.length, readVec(1));
                    clip.bones.push_back(std::move(tl));
                }
            }
            if (a.contains("parts")) {
                for (auto& [partName, t] : a["parts"].items()) {
                    std::string at = where + ".parts." + partName;
                    PartTimeline tl;
                    for (size_t i = 0; i < data->parts_.size(); ++i)
                        if (data->parts_[i].name == partName) tl.part = static_cast<int>(i);
                    if (tl.part < 0) p.Fail(at, "unknown part");
                    tl.alpha =
                        p.Keys<ScalarKey>(t, "alpha", at, clip.length,
                                          [&](const json& k, ScalarKey& out, const std::string& w) {
                                              out.value = p.Number(k, "value", 1, w);
                                          });
                    clip.parts.push_back(std::move(tl));
                }
            }
            data->animations_.emplace(name, std::move(clip));
        }
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Get(const std::string& id) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    if (!Content::IsSafeId(id))
        throw SkeletonError("skeleton '" + id +
                            "': an id must name a file inside the content folder");
    std::filesystem::path rel = id;
    if (rel.extension() != ".json") rel += ".json";
    if (!id.starts_with("skeletons/")) rel = std::filesystem::path("skeletons") / rel;
    const std::filesystem::path file = Content::Path(rel);
    if (!Content::Inside(file))
        throw SkeletonError("skeleton '" + id + "': the file leads outside the content folder");
    auto data = LoadFile(file);
    cache.emplace(id, data);
    return data;
}

const SkeletonAnimationClip* SkeletonData::FindAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

int SkeletonData::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
template <class Key, class T>
T Sample(const std::vector<Key>& keys, float time, T fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    if (a.curve == KeyCurve::Stepped || b.time <= a.time) return a.value;
    float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}
}  // namespace

float SampleScalar(const std::vector<ScalarKey>& keys, float time, float fallback) {
    return Sample(keys, time, fallback);
}

Vector2 SampleVector(const std::vector<Vector2Key>& keys, float time, Vector2 fallback) {
    return Sample(keys, time, fallback);
}

}  // namespace engine
