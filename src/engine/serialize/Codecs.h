// Value codecs: read a field value from JSON, write it back (for dumps and saved trees) and copy
// it between objects with references remapped. One codec per ValueKind, all in Codecs.cpp.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/serialize/Reflect.h"

namespace engine {

// Key order of content files is kept, so errors and dumps follow the file.
using Json = nlohmann::ordered_json;

// State of one file being read: where we are (for messages), the errors so far and the
// references waiting for the whole tree to exist.
class ReadContext {
  public:
    explicit ReadContext(std::string file) : file_(std::move(file)) {}

    // A reference field waiting for its target; `ref` points into a component of the tree.
    struct PendingRef {
        std::string path;
        const TypeDesc* type;
        void* ref;
        std::string where;  // "file: object: Type.field" for the message
    };

    void SetObject(std::string objectPath) { object_ = std::move(objectPath); }
    // The file the values now read come from (a piece of the scene, or the scene itself).
    void SetFile(std::string file) { file_ = std::move(file); }
    // Field path segments: "SelfRecycle", ".timeExist", "[2]".
    void Push(std::string segment) { fieldPath_.push_back(std::move(segment)); }
    void Pop() { fieldPath_.pop_back(); }

    // "file: object: Type.field[2].count"
    std::string Where() const;
    void Fail(const std::string& message);
    void Defer(const TypeDesc& type, void* ref, std::string path);

    const std::string& file() const { return file_; }
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<PendingRef>& pending() { return pending_; }

  private:
    std::string file_;
    std::string object_;
    std::vector<std::string> fieldPath_;
    std::vector<std::string> errors_;
    std::vector<PendingRef> pending_;
};

// How references are written: the path of the target object.
struct WriteContext {
    std::function<std::string(const GameObject&)> pathOf;
};

// Writes references to objects under `roots` as paths starting at the root's name, and others as
// "/" followed by their world path.
WriteContext PathsWithin(std::vector<const GameObject*> roots);

// Original object -> its clone (GameObjects and components, Transforms included).
struct CopyContext {
    std::unordered_map<const Object*, Object*> remap;
};

// Reads `json` into the value at `value` of type `type`. On a bad value, records an error in
// `ctx` and returns false (the value may be partly written).
bool ReadValue(const TypeDesc& type, const Json& json, void* value, ReadContext& ctx);
Json WriteValue(const TypeDesc& type, const void* value, const WriteContext& ctx);
void CopyValue(const TypeDesc& type, const void* from, void* to, const CopyContext& ctx);

// A short rendering of a JSON value for messages: "abc" in quotes, numbers as written, and
// arrays/objects abbreviated.
std::string DescribeJson(const Json& json);

// Float written with the fewest digits that read back to the same float (0.1f -> 0.1).
Json FloatToJson(float value);

}  // namespace engine
