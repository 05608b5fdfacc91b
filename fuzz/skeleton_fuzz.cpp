// libFuzzer target: the skeleton file parser on any text, and a writer of the same format on
// every skeleton it accepts (what is written must parse again and write the same text).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace {

using engine::SkeletonData;
using nlohmann::json;

// Aborting is what makes libFuzzer report the input as a crash and keep it, so the text is printed
// first. Code after a call may rely on it not returning.
[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "skeleton fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The key is taken by value so callers can pass a braced object. The field is written for stepped
// keys only, so the round trip relies on its absence reading back as the other curve.
json Curve(json key, engine::KeyCurve curve) {
    if (curve == engine::KeyCurve::Stepped) key["curve"] = "stepped";
    return key;
}

json Scalars(const std::vector<engine::ScalarKey>& keys) {
    json out = json::array();
    for (const auto& k : keys)
        out.push_back(Curve({{"time", k.time}, {"value", k.value}}, k.curve));
    return out;
}

json Vectors(const std::vector<engine::Vector2Key>& keys) {
    json out = json::array();
    for (const auto& k : keys)
        out.push_back(Curve({{"time", k.time}, {"x", k.value.x}, {"y", k.value.y}}, k.curve));
    return out;
}

// The file format of SkeletonData.h, every value written out.
std::string Write(const SkeletonData& s) {
    json root;
    // This reference stays usable while "parts" and "animations" are added to the root, because a
    // json object keeps its entries in a map whose nodes do not move.
    json& bones = root["bones"] = json::array();
    for (const auto& b : s.bones()) {
        json j = {{"name", b.name},         {"x", b.position.x},   {"y", b.position.y},
                  {"rotation", b.rotation}, {"scaleX", b.scale.x}, {"scaleY", b.scale.y}};
        // Links are stored as indexes in memory but as names in the file. A negative parent marks
        // a root bone, which gets no "parent" field at all.
        if (b.parent >= 0) j["parent"] = s.bones()[static_cast<size_t>(b.parent)].name;
        bones.push_back(j);
    }
    json& parts = root["parts"] = json::array();
    for (const auto& p : s.parts())
        parts.push_back({{"name", p.name},
                         {"bone", s.bones()[static_cast<size_t>(p.bone)].name},
                         {"sprite", p.sprite},
                         {"x", p.position.x},
                         {"y", p.position.y},
                         {"rotation", p.rotation},
                         {"scaleX", p.scale.x},
                         {"scaleY", p.scale.y},
                         {"color", {p.color.r, p.color.g, p.color.b, p.color.a}}});
    json& animations = root["animations"] = json::object();
    for (const auto& [name, clip] : s.animations()) {
        json a = {{"length", clip.length}};
        for (const auto& t : clip.bones) {
            json& tl = a["bones"][s.bones()[static_cast<size_t>(t.bone)].name];
            // A new entry starts as null. Making it an object first means a bone track without any
            // keys is written as {} rather than null.
            tl = json::object();
            if (!t.rotate.empty()) tl["rotate"] = Scalars(t.rotate);
            if (!t.translate.empty()) tl["translate"] = Vectors(t.translate);
            if (!t.scale.empty()) tl["scale"] = Vectors(t.scale);
        }
        // Unlike the bone channels above, alpha is written even when its list is empty. "parts"
        // itself appears only if the clip has a part track.
        for (const auto& t : clip.parts)
            a["parts"][s.parts()[static_cast<size_t>(t.part)].name] = {{"alpha", Scalars(t.alpha)}};
        animations[name] = a;
    }
    return root.dump(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const SkeletonData> first;
    try {
        // Only SkeletonError counts as a refusal. Any other exception escapes this function and is
        // reported as a crash.
        first = SkeletonData::Parse(text, "fuzz.json");
    } catch (const engine::SkeletonError&) {
        return 0;  // refused with a message: the expected outcome for most inputs
    }
    const std::string written = Write(*first);
    std::shared_ptr<const SkeletonData> second;
    try {
        second = SkeletonData::Parse(written, "written.json");
    } catch (const engine::SkeletonError& e) {
        Fault("a written skeleton does not parse again:", std::string(e.what()) + "\n" + written);
    }
    // The two written texts are compared, not the input: the input may use other spacing, key
    // order or omitted fields and still be valid.
    const std::string rewritten = Write(*second);
    if (rewritten != written) Fault("the second write differs:", written + "\n---\n" + rewritten);
    return 0;
}
