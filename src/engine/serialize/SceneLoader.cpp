// Scene and template loading: JSON object trees into detached trees or the world, and back.
#include "engine/serialize/SceneLoader.h"

#include "engine/storage/JsonText.h"

#include <fstream>
#include <sstream>

#include "engine/serialize/Codecs.h"
#include "engine/serialize/Reflect.h"

namespace engine {
namespace {

// Deeper trees are certainly damaged files, and the object model recurses on depth.
constexpr int kMaxDepth = 256;
// Content files are small; anything larger is not a scene.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Enough lines to fix a file in one go without flooding the console.
constexpr size_t kMaxErrorLines = 40;

class TreeReader {
  public:
    explicit TreeReader(std::string file) : ctx_(std::move(file)) {}

    LoadedObjects Read(std::string_view text);

  private:
    void ReadRoots(const Json& doc);
    void ReadObject(const Json& j, GameObject* parent, const std::string& parentPath, int depth);
    void ReadTransform(const Json& j, GameObject& go);
    void ReadComponent(const Json& j, GameObject& go);
    void ResolveReferences();
    GameObject* FindPath(std::string_view path) const;
    std::string ErrorText() const;

    ReadContext ctx_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::string> resolveErrors_;
};

LoadedObjects TreeReader::Read(std::string_view text) {
    LoadedObjects out;
    try {
        Json doc;
        // The readers below walk the tree recursively: a bound on nesting keeps a hostile
        // file from overflowing the stack.
        if (std::string why = JsonNestingProblem(text); !why.empty()) {
            out.error = ctx_.file() + ": invalid JSON: " + why;
            return out;
        }
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
            std::string what = e.what();
            if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
            out.error = ctx_.file() + ": invalid JSON: " + what;
            return out;
        }
        ReadRoots(doc);
        if (!ctx_.failed()) ResolveReferences();
    } catch (const std::exception& e) {
        // A component constructor or the object model refused: the file is rejected all the same.
        roots_.clear();
        out.error = ctx_.file() + ": " + e.what();
        return out;
    }
    if (ctx_.failed() || !resolveErrors_.empty()) {
        roots_.clear();
        out.error = ErrorText();
        return out;
    }
    out.roots = std::move(roots_);
    return out;
}

std::string TreeReader::ErrorText() const {
    std::vector<std::string> all = ctx_.errors();
    all.insert(all.end(), resolveErrors_.begin(), resolveErrors_.end());
    std::string text;
    for (size_t i = 0; i < all.size() && i < kMaxErrorLines; ++i)
        text += (i ? "\n" : "") + all[i];
    if (all.size() > kMaxErrorLines)
        text += "\n" + ctx_.file() + ": ... and " + std::to_string(all.size() - kMaxErrorLines) +
                " more errors";
    return text;
}

void TreeReader::ReadRoots(const Json& doc) {
    if (doc.is_object() && doc.contains("objects")) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects")
                ctx_.Fail("unknown key \"" + it.key() + "\" in a scene file");
        const Json& objects = doc["objects"];
        if (!objects.is_array()) {
            ctx_.Fail("\"objects\" must be a list of objects, got " + DescribeJson(objects));
            return;
        }
        for (const Json& o : objects)
            ReadObject(o, nullptr, "", 0);
    } else if (doc.is_object()) {
        ReadObject(doc, nullptr, "", 0);
    } else {
        ctx_.Fail("expected an object or {\"objects\": [...]}, got " + DescribeJson(doc));
    }
}

void TreeReader::ReadObject(const Json& j, GameObject* parent, const std::string& parentPath,
                            int depth) {
    if (!j.is_object()) {
        ctx_.SetObject(parentPath);
        ctx_.Fail(std::string(parent ? "a child" : "a root") + " must be an object, got " +
                  DescribeJson(j));
        return;
    }
    if (depth >= kMaxDepth) {
        ctx_.SetObject(parentPath);
        ctx_.Fail("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    std::string name = "GameObject";
    bool nameOk = true;
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string())
            name = it->get<std::string>();
        else
            nameOk = false;
    }
    GameObject* go = nullptr;
    if (parent) {
        go = GameObject::Create(name, parent->transform());
    } else {
        roots_.push_back(GameObject::CreateDetached(name));
        go = roots_.back().get();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx_.SetObject(path);
    if (!nameOk) ctx_.Fail("name: expected a string, got " + DescribeJson(j["name"]));

    const Json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name") continue;
        if (key == "components") {
            if (v.is_array()) {
                for (const Json& c : v)
                    ReadComponent(c, *go);
                continue;
            }
        } else if (key == "children") {
            if (v.is_array()) {
                children = &v;  // read once this object is complete
                continue;
            }
        }
        ctx_.Push(key);
        if (key == "active") {
            bool active = true;
            if (ReadValue(DescOf<bool>(), v, &active, ctx_)) go->SetActive(active);
        } else if (key == "tag") {
            std::string tag;
            if (ReadValue(DescOf<std::string>(), v, &tag, ctx_)) go->SetTag(std::move(tag));
        } else if (key == "layer") {
            std::int32_t layer = 0;
            if (ReadValue(DescOf<std::int32_t>(), v, &layer, ctx_)) go->SetLayer(layer);
        } else if (key == "transform") {
            ReadTransform(v, *go);
        } else if (key == "components") {
            ctx_.Fail("expected a list of components, got " + DescribeJson(v));
        } else if (key == "children") {
            ctx_.Fail("expected a list of objects, got " + DescribeJson(v));
        } else {
            ctx_.Fail("unknown key");
        }
        ctx_.Pop();
    }
    if (children)
        for (const Json& child : *children)
            ReadObject(child, go, path, depth + 1);
}

void TreeReader::ReadTransform(const Json& j, GameObject& go) {
    if (!j.is_object()) {
        ctx_.Fail("expected an object with position, rotation and scale, got " + DescribeJson(j));
        return;
    }
    Transform* t = go.transform();
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx_.Push("." + it.key());
        if (it.key() == "position") {
            Vector3 p = t->localPosition();
            if (ReadValue(DescOf<Vector3>(), it.value(), &p, ctx_)) t->SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Vector3 e = t->localEulerAngles();
            if (ReadValue(DescOf<Vector3>(), it.value(), &e, ctx_)) t->SetLocalEulerAngles(e);
        } else if (it.key() == "scale") {
            Vector3 s = t->localScale();
            if (ReadValue(DescOf<Vector3>(), it.value(), &s, ctx_)) t->SetLocalScale(s);
        } else {
            ctx_.Fail("unknown key (expected position, rotation or scale)");
        }
        ctx_.Pop();
    }
}

void TreeReader::ReadComponent(const Json& j, GameObject& go) {
    if (!j.is_object()) {
        ctx_.Fail("a component must be an object, got " + DescribeJson(j));
        return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        ctx_.Fail("a component needs \"type\": \"TypeName\"");
        return;
    }
    const std::string& typeName = typeIt->get_ref<const Json::string_t&>();
    const ComponentType* type = TypeRegistry::Find(typeName);
    if (!type) {
        ctx_.Fail("unknown component type \"" + typeName + "\"");
        return;
    }
    Component* c = go.AttachComponent(type->create());
    ctx_.Push(typeName);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        ctx_.Push("." + key);
        if (key == "enabled") {
            bool enabled = true;
            if (ReadValue(DescOf<bool>(), it.value(), &enabled, ctx_)) c->SetEnabled(enabled);
        } else if (const FieldDesc* f = type->FindField(key)) {
            ReadValue(*f->type, it.value(), f->access(c), ctx_);
        } else {
            ctx_.Fail("unknown field");
        }
        ctx_.Pop();
    }
    ctx_.Pop();
}

GameObject* TreeReader::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : roots_) {
        if (root->name() != rootName) continue;
        if (rest.empty()) return root.get();
        // Names may repeat among roots: try each root of that name.
        if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
    }
    return nullptr;
}

void TreeReader::ResolveReferences() {
    for (const ReadContext::PendingRef& p : ctx_.pending()) {
        GameObject* target = FindPath(p.path);
        if (!target) {
            resolveErrors_.push_back(p.where + ": dangling reference \"" + p.path +
                                     "\" (no object at that path)");
            p.type->refClear(p.ref);
        } else if (!p.type->refAssign(p.ref, target)) {
            resolveErrors_.push_back(p.where + ": dangling reference \"" + p.path +
                                     "\" (the object has no " +
                                     p.type->name.substr(4, p.type->name.size() - 5) + ")");
        }
    }
}

std::string ReadFileText(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return {};
    }
    if (size > kMaxFileBytes) {
        error = "the file is too large (" + std::to_string(size) + " bytes)";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- writing ------------------------------------------------------------------------------------

Json SaveObject(const GameObject& go, const WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = go.name();
    j["active"] = go.activeSelf();
    j["tag"] = go.tag();
    j["layer"] = go.layer();
    const Transform* t = go.transform();
    Vector3 pos = t->localPosition(), rot = t->localEulerAngles(), scale = t->localScale();
    j["transform"] = Json{{"position", WriteValue(DescOf<Vector3>(), &pos, ctx)},
                          {"rotation", WriteValue(DescOf<Vector3>(), &rot, ctx)},
                          {"scale", WriteValue(DescOf<Vector3>(), &scale, ctx)}};
    Json components = Json::array();
    for (const auto& c : go.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const ComponentType* type = TypeRegistry::TypeOf(*c);
        if (!type) continue;
        Json cj = Json::object();
        cj["type"] = type->name;
        cj["enabled"] = c->enabled();
        for (const FieldDesc& f : type->fields)
            cj[f.name] = WriteValue(*f.type, f.access(c.get()), ctx);
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (const auto& child : go.children())
        children.push_back(SaveObject(*child, ctx));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

LoadedObjects LoadObjectsFromString(std::string_view json, std::string_view displayName) {
    return TreeReader(std::string(displayName)).Read(json);
}

LoadedObjects LoadObjectsFromFile(const std::filesystem::path& file) {
    std::string name = DisplayNameOf(file);
    std::string error;
    std::string text = ReadFileText(file, error);
    if (!error.empty()) {
        LoadedObjects out;
        out.error = name + ": " + error;
        return out;
    }
    return LoadObjectsFromString(text, name);
}

namespace {
LoadedTree SingleRoot(LoadedObjects loaded, std::string_view displayName) {
    LoadedTree out;
    if (!loaded.ok()) {
        out.error = std::move(loaded.error);
    } else if (loaded.roots.size() != 1) {
        out.error = std::string(displayName) +
                    ": a template must hold exactly one root object, found " +
                    std::to_string(loaded.roots.size());
    } else {
        out.root = std::move(loaded.roots.front());
    }
    return out;
}

LoadedScene Adopt(LoadedObjects loaded, Transform* parent) {
    LoadedScene out;
    if (!loaded.ok()) {
        out.error = std::move(loaded.error);
        return out;
    }
    for (auto& root : loaded.roots)
        out.roots.push_back(GameObject::Adopt(std::move(root), parent));
    return out;
}
}  // namespace

LoadedTree LoadTreeFromString(std::string_view json, std::string_view displayName) {
    return SingleRoot(LoadObjectsFromString(json, displayName), displayName);
}

LoadedTree LoadTreeFromFile(const std::filesystem::path& file) {
    return SingleRoot(LoadObjectsFromFile(file), DisplayNameOf(file));
}

LoadedScene LoadSceneFromString(std::string_view json, std::string_view displayName,
                                Transform* parent) {
    return Adopt(LoadObjectsFromString(json, displayName), parent);
}

LoadedScene LoadSceneFromFile(const std::filesystem::path& file, Transform* parent) {
    return Adopt(LoadObjectsFromFile(file), parent);
}

std::string SaveTreeToString(const GameObject& root) {
    return SaveObject(root, PathsWithin({&root})).dump(2);
}

std::string DisplayNameOf(const std::filesystem::path& file) {
#ifdef PW_CONTENT_DIR
    std::error_code ec;
    auto abs = std::filesystem::weakly_canonical(file, ec);
    auto content = std::filesystem::weakly_canonical(PW_CONTENT_DIR, ec);
    if (!ec) {
        auto rel = abs.lexically_relative(content);
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
#endif
    return file.generic_string();
}

}  // namespace engine
