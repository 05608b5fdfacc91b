// Scene and template loading: JSON object trees into detached trees or the world, and back.
#include "engine/serialize/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/serialize/Codecs.h"
#include "engine/serialize/Reflect.h"
#include "engine/storage/JsonText.h"

namespace engine {
namespace {

// Deeper trees are certainly damaged files, and the object model recurses on depth.
constexpr int kMaxDepth = 256;
// Real scenes nest a few pieces; deeper chains are damaged or hostile files.
constexpr size_t kMaxPieceDepth = 16;
// A piece used many times inside pieces used many times grows geometrically: cap the total so a
// small file cannot build millions of objects.
constexpr size_t kMaxPieceUses = 10000;
// Content files are small; anything larger is not a scene.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Enough lines to fix a file in one go without flooding the console.
constexpr size_t kMaxErrorLines = 40;

std::string ReadFileText(const std::filesystem::path& file, std::string& error);

// Keys an object made from a piece may change (on itself or on a named object inside).
bool IsOverrideKey(std::string_view key) {
    return key == "name" || key == "active" || key == "tag" || key == "layer" ||
           key == "transform" || key == "components" || key == "addComponents" ||
           key == "addChildren";
}

// One use of a piece while its objects are read: the using object's own keys override the
// piece's root, its "overrides" override named objects inside the piece.
struct PieceUse {
    std::string file;   // the file the using object is written in
    std::string path;   // the using object's path in the assembled tree (for messages)
    std::string piece;  // the piece's content id
    const Json* self = nullptr;
    std::vector<std::pair<std::string, const Json*>> overrides;
    std::vector<bool> used;

    // The override for the object at `rel` (a path from the piece's root, "" for the root).
    // Names can repeat among siblings: like references, an override goes to the first match.
    const Json* Take(const std::string& rel) {
        if (rel.empty()) return self;
        for (size_t i = 0; i < overrides.size(); ++i)
            if (!used[i] && overrides[i].first == rel) {
                used[i] = true;
                return overrides[i].second;
            }
        return nullptr;
    }
};

// A piece use seen from one object being read: where that object sits inside the piece.
struct PieceScope {
    PieceUse* use;
    std::optional<std::string> parentRel;  // empty optional: the object is the piece's root
};

// A value source: the JSON and the file it was written in.
struct Source {
    const Json* json;
    const std::string* file;
};

// A component of an object being read: its entry in the file plus the overrides pieces' users
// put on it, in the order they apply (innermost use first, so the outermost wins).
struct ComponentEntry {
    Source base;
    std::vector<Source> overrides;
};

class TreeReader {
  public:
    TreeReader(std::string file, std::filesystem::path contentRoot)
        : topFile_(file), ctx_(std::move(file)), contentRoot_(std::move(contentRoot)) {}

    LoadedObjects Read(std::string_view text);

  private:
    struct Piece {
        Json doc;
        std::string file;
        std::string error;
    };

    void ReadRoots(const Json& doc);
    void ReadObject(const Json& j, const std::string& file, GameObject* parent,
                    const std::string& parentPath, int depth, std::vector<PieceScope> scopes);
    void ReadPieceUse(const Json& j, const std::string& file, GameObject* parent,
                      const std::string& parentPath, int depth, std::vector<PieceScope> scopes);
    bool CheckOverride(const Json& o, bool isUser);
    const Piece& LoadPiece(const std::string& id);
    void ApplyObjectKey(const std::string& key, const Json& v, GameObject& go);
    void ReadTransform(const Json& j, GameObject& go);
    void ReadComponent(const ComponentEntry& entry, GameObject& go);
    void ResolveReferences();
    GameObject* FindPath(std::string_view path) const;
    std::string ErrorText() const;

    std::string topFile_;
    ReadContext ctx_;
    std::filesystem::path contentRoot_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::string> resolveErrors_;
    std::map<std::string, Piece> pieces_;  // parsed once per load, by id
    std::vector<std::string> expanding_;   // pieces being read, outermost first
    size_t pieceUses_ = 0;
};

LoadedObjects TreeReader::Read(std::string_view text) {
    LoadedObjects out;
    try {
        Json doc;
        // The readers below walk the tree recursively: a bound on nesting keeps a hostile
        // file from overflowing the stack.
        if (std::string why = JsonNestingProblem(text); !why.empty()) {
            out.error = topFile_ + ": invalid JSON: " + why;
            return out;
        }
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
            std::string what = e.what();
            if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
            out.error = topFile_ + ": invalid JSON: " + what;
            return out;
        }
        ReadRoots(doc);
        if (!ctx_.failed()) ResolveReferences();
    } catch (const std::exception& e) {
        // A component constructor or the object model refused: the file is rejected all the same.
        roots_.clear();
        out.error = topFile_ + ": " + e.what();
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
        text += "\n" + topFile_ + ": ... and " + std::to_string(all.size() - kMaxErrorLines) +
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
            ReadObject(o, topFile_, nullptr, "", 0, {});
    } else if (doc.is_object()) {
        ReadObject(doc, topFile_, nullptr, "", 0, {});
    } else {
        ctx_.Fail("expected an object or {\"objects\": [...]}, got " + DescribeJson(doc));
    }
}

void TreeReader::ReadObject(const Json& j, const std::string& file, GameObject* parent,
                            const std::string& parentPath, int depth,
                            std::vector<PieceScope> scopes) {
    ctx_.SetFile(file);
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
    if (j.contains("prefab")) {
        ReadPieceUse(j, file, parent, parentPath, depth, std::move(scopes));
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
    // The overrides that reach this object, innermost piece use first. Each use names objects
    // as its piece shows them, that is after the renames of the uses inside it.
    std::vector<std::pair<Source, size_t>> layers;  // (override, index of its scope)
    std::vector<std::string> rels(scopes.size());
    std::vector<size_t> rootedHere;
    for (size_t k = scopes.size(); k-- > 0;) {
        const PieceScope& s = scopes[k];
        if (!s.parentRel) rootedHere.push_back(k);
        rels[k] = !s.parentRel ? "" : s.parentRel->empty() ? name : *s.parentRel + "/" + name;
        if (const Json* o = s.use->Take(rels[k])) {
            layers.push_back({Source{o, &s.use->file}, k});
            if (auto it = o->find("name"); it != o->end()) name = it->get<std::string>();
        }
    }
    GameObject* go = nullptr;
    if (parent) {
        go = GameObject::Create(name, parent->transform());
    } else {
        roots_.push_back(GameObject::CreateDetached(name));
        go = roots_.back().get();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (size_t k : rootedHere)
        scopes[k].use->path = path;
    ctx_.SetObject(path);
    if (!nameOk) ctx_.Fail("name: expected a string, got " + DescribeJson(j["name"]));

    std::vector<ComponentEntry> components;
    const Json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name") continue;
        if (key == "components" && v.is_array()) {
            for (const Json& c : v)
                components.push_back(ComponentEntry{Source{&c, &file}, {}});
        } else if (key == "children" && v.is_array()) {
            children = &v;  // read once this object is complete
        } else {
            ApplyObjectKey(key, v, *go);
        }
    }
    // Overrides apply after the object's own values. Their shapes were checked with the use.
    for (const auto& [o, scope] : layers) {
        ctx_.SetFile(*o.file);
        std::vector<bool> claimed(components.size());
        for (auto it = o.json->begin(); it != o.json->end(); ++it) {
            const std::string& key = it.key();
            if (key == "name" || key == "addChildren" || key == "prefab" || key == "overrides")
                continue;
            if (key == "addComponents") {
                for (const Json& c : it.value())
                    components.push_back(ComponentEntry{Source{&c, o.file}, {}});
            } else if (key == "components") {
                for (const Json& c : it.value()) {
                    // Each entry takes the next component of its type: the second "Image" entry
                    // overrides the object's second Image.
                    const std::string& type = c["type"].get_ref<const Json::string_t&>();
                    size_t i = 0;
                    for (; i < claimed.size(); ++i) {
                        const Json& b = *components[i].base.json;
                        if (!claimed[i] && b.is_object() && b.contains("type") && b["type"] == type)
                            break;
                    }
                    if (i == claimed.size()) {
                        ctx_.Fail("components: overrides " + type +
                                  ", which the object does not have");
                        continue;
                    }
                    claimed[i] = true;
                    components[i].overrides.push_back(Source{&c, o.file});
                }
            } else {
                ApplyObjectKey(key, it.value(), *go);
            }
        }
    }
    for (const ComponentEntry& c : components)
        ReadComponent(c, *go);

    std::vector<PieceScope> childScopes;
    for (size_t k = 0; k < scopes.size(); ++k)
        childScopes.push_back(PieceScope{scopes[k].use, rels[k]});
    if (children)
        for (const Json& child : *children)
            ReadObject(child, file, go, path, depth + 1, childScopes);
    // Children a use adds belong to that use's file: only the uses around it see them.
    for (const auto& [o, scope] : layers)
        if (auto it = o.json->find("addChildren"); it != o.json->end()) {
            std::vector<PieceScope> outer(childScopes.begin(), childScopes.begin() + scope);
            for (const Json& child : *it)
                ReadObject(child, *o.file, go, path, depth + 1, outer);
        }
}

void TreeReader::ApplyObjectKey(const std::string& key, const Json& v, GameObject& go) {
    ctx_.Push(key);
    if (key == "active") {
        bool active = true;
        if (ReadValue(DescOf<bool>(), v, &active, ctx_)) go.SetActive(active);
    } else if (key == "tag") {
        std::string tag;
        if (ReadValue(DescOf<std::string>(), v, &tag, ctx_)) go.SetTag(std::move(tag));
    } else if (key == "layer") {
        std::int32_t layer = 0;
        if (ReadValue(DescOf<std::int32_t>(), v, &layer, ctx_)) go.SetLayer(layer);
    } else if (key == "transform") {
        ReadTransform(v, go);
    } else if (key == "components") {
        ctx_.Fail("expected a list of components, got " + DescribeJson(v));
    } else if (key == "children") {
        ctx_.Fail("expected a list of objects, got " + DescribeJson(v));
    } else {
        ctx_.Fail("unknown key");
    }
    ctx_.Pop();
}

// Checks an override's shape before its piece is read, so that errors name the user's file
// even when the override is never reached.
bool TreeReader::CheckOverride(const Json& o, bool isUser) {
    bool ok = true;
    auto fail = [&](const std::string& key, const std::string& message) {
        ctx_.Push(isUser ? key : "." + key);
        ctx_.Fail(message);
        ctx_.Pop();
        ok = false;
    };
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (isUser && (key == "prefab" || key == "overrides")) continue;
        if (key == "children") {
            fail(key, "an object made from a piece adds children with \"addChildren\"");
        } else if (!IsOverrideKey(key)) {
            fail(key,
                 "unknown key (an override sets name, active, tag, layer, transform, "
                 "components, addComponents or addChildren)");
        } else if (key == "name" && !v.is_string()) {
            fail(key, "expected a string, got " + DescribeJson(v));
        } else if (key == "transform" && !v.is_object()) {
            fail(key,
                 "expected an object with position, rotation and scale, got " + DescribeJson(v));
        } else if ((key == "components" || key == "addComponents" || key == "addChildren") &&
                   !v.is_array()) {
            fail(key, "expected a list, got " + DescribeJson(v));
        } else if (key == "components") {
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& c = v[i];
                const std::string at = key + "[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(at, "a component override needs \"type\": \"TypeName\"");
                else if (!TypeRegistry::Find(c["type"].get_ref<const Json::string_t&>()))
                    fail(at, "unknown component type " + c["type"].dump());
            }
        }
    }
    return ok;
}

void TreeReader::ReadPieceUse(const Json& j, const std::string& file, GameObject* parent,
                              const std::string& parentPath, int depth,
                              std::vector<PieceScope> scopes) {
    const Json& prefab = j["prefab"];
    std::string id = prefab.is_string() ? prefab.get<std::string>() : std::string();
    auto fail = [&](const std::string& message) {
        ctx_.Push("prefab");
        ctx_.Fail(message);
        ctx_.Pop();
    };
    // Messages name the object as the user names it, else as the piece does, else by the id.
    auto where = [&](const Piece* piece) {
        std::string name = id;
        if (auto it = j.find("name"); it != j.end() && it->is_string())
            name = it->get<std::string>();
        else if (piece && piece->error.empty() && piece->doc.contains("name") &&
                 piece->doc["name"].is_string())
            name = piece->doc["name"].get<std::string>();
        return parentPath.empty() ? name : parentPath + "/" + name;
    };
    ctx_.SetObject(where(nullptr));
    if (!prefab.is_string() || id.empty())
        return fail("expected the content id of a piece (\"scenes/pieces/Dim\"), got " +
                    DescribeJson(prefab));
    if (!Content::IsSafeId(id)) return fail("\"" + id + "\" is not inside the content folder");
    if (std::find(expanding_.begin(), expanding_.end(), id) != expanding_.end()) {
        std::string cycle;
        for (const std::string& p : expanding_)
            cycle += p + " -> ";
        return fail("a cycle of pieces: " + cycle + id);
    }
    if (expanding_.size() >= kMaxPieceDepth)
        return fail("pieces are nested deeper than " + std::to_string(kMaxPieceDepth) + " levels");
    if (++pieceUses_ > kMaxPieceUses) {
        if (pieceUses_ == kMaxPieceUses + 1)
            fail("the file uses more than " + std::to_string(kMaxPieceUses) + " pieces");
        return;
    }
    const Piece& piece = LoadPiece(id);
    ctx_.SetFile(file);
    ctx_.SetObject(where(&piece));
    if (!piece.error.empty()) return fail(piece.error);

    PieceUse use{file, where(&piece), id, &j, {}, {}};
    bool ok = CheckOverride(j, true);
    if (auto it = j.find("overrides"); it != j.end()) {
        ctx_.Push("overrides");
        if (!it->is_object()) {
            ctx_.Fail("expected an object of paths to overrides, got " + DescribeJson(*it));
            ok = false;
        }
        for (auto o = it->begin(); it->is_object() && o != it->end(); ++o) {
            ctx_.Push("." + Json(o.key()).dump());
            if (o.key().empty() || o.key().front() == '/' || o.key().back() == '/') {
                ctx_.Fail("expected a path of names inside the piece (\"Card/Title\")");
                ok = false;
            } else if (!o.value().is_object()) {
                ctx_.Fail("expected an object, got " + DescribeJson(o.value()));
                ok = false;
            } else {
                ok = CheckOverride(o.value(), false) && ok;
                use.overrides.emplace_back(o.key(), &o.value());
            }
            ctx_.Pop();
        }
        ctx_.Pop();
    }
    if (!ok) return;
    use.used.assign(use.overrides.size(), false);

    scopes.push_back(PieceScope{&use, std::nullopt});
    expanding_.push_back(id);
    ReadObject(piece.doc, piece.file, parent, parentPath, depth, std::move(scopes));
    expanding_.pop_back();

    ctx_.SetFile(file);
    ctx_.SetObject(use.path);
    for (size_t i = 0; i < use.overrides.size(); ++i)
        if (!use.used[i])
            ctx_.Fail("overrides." + Json(use.overrides[i].first).dump() + ": the piece " + id +
                      " has no object at that path");
}

const TreeReader::Piece& TreeReader::LoadPiece(const std::string& id) {
    if (auto it = pieces_.find(id); it != pieces_.end()) return it->second;
    Piece& piece = pieces_[id];
    piece.file = id + ".json";
    std::string error;
    std::string text = ReadFileText(contentRoot_ / piece.file, error);
    if (!error.empty()) {
        piece.error = piece.file + ": " + error;
        return piece;
    }
    if (std::string why = JsonNestingProblem(text); !why.empty()) {
        piece.error = piece.file + ": invalid JSON: " + why;
        return piece;
    }
    try {
        piece.doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        piece.error = piece.file + ": invalid JSON: " + what;
        return piece;
    }
    if (!piece.doc.is_object() || piece.doc.contains("objects"))
        piece.error = piece.file + ": a piece holds one object, got " +
                      (piece.doc.is_object() ? std::string("a scene") : DescribeJson(piece.doc));
    return piece;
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

void TreeReader::ReadComponent(const ComponentEntry& entry, GameObject& go) {
    ctx_.SetFile(*entry.base.file);
    const Json& j = *entry.base.json;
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
    // Every field is read once, from the outermost source that sets it: reading a field twice
    // would leave the first read's references waiting on storage a list resize has freed.
    std::vector<std::pair<const std::string*, Source>> values;
    auto collect = [&](const Source& s) {
        for (auto it = s.json->begin(); it != s.json->end(); ++it) {
            if (it.key() == "type") continue;
            auto same = std::find_if(values.begin(), values.end(),
                                     [&](const auto& v) { return *v.first == it.key(); });
            if (same != values.end())
                same->second = Source{&it.value(), s.file};
            else
                values.push_back({&it.key(), Source{&it.value(), s.file}});
        }
    };
    collect(entry.base);
    for (const Source& o : entry.overrides)
        collect(o);

    Component* c = go.AttachComponent(type->create());
    for (const auto& [key, value] : values) {
        ctx_.SetFile(*value.file);
        ctx_.Push(typeName);
        ctx_.Push("." + *key);
        if (*key == "enabled") {
            bool enabled = true;
            if (ReadValue(DescOf<bool>(), *value.json, &enabled, ctx_)) c->SetEnabled(enabled);
        } else if (const FieldDesc* f = type->FindField(*key)) {
            ReadValue(*f->type, *value.json, f->access(c), ctx_);
        } else {
            ctx_.Fail("unknown field");
        }
        ctx_.Pop();
        ctx_.Pop();
    }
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

LoadedObjects LoadObjectsFromString(std::string_view json, std::string_view displayName,
                                    const LoadOptions& options) {
    std::filesystem::path root =
        options.contentRoot.empty() ? Content::Root() : options.contentRoot;
    return TreeReader(std::string(displayName), std::move(root)).Read(json);
}

LoadedObjects LoadObjectsFromFile(const std::filesystem::path& file, const LoadOptions& options) {
    std::string name = DisplayNameOf(file);
    std::string error;
    std::string text = ReadFileText(file, error);
    if (!error.empty()) {
        LoadedObjects out;
        out.error = name + ": " + error;
        return out;
    }
    return LoadObjectsFromString(text, name, options);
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

LoadedTree LoadTreeFromString(std::string_view json, std::string_view displayName,
                              const LoadOptions& options) {
    return SingleRoot(LoadObjectsFromString(json, displayName, options), displayName);
}

LoadedTree LoadTreeFromFile(const std::filesystem::path& file, const LoadOptions& options) {
    return SingleRoot(LoadObjectsFromFile(file, options), DisplayNameOf(file));
}

LoadedScene LoadSceneFromString(std::string_view json, std::string_view displayName,
                                Transform* parent, const LoadOptions& options) {
    return Adopt(LoadObjectsFromString(json, displayName, options), parent);
}

LoadedScene LoadSceneFromFile(const std::filesystem::path& file, Transform* parent,
                              const LoadOptions& options) {
    return Adopt(LoadObjectsFromFile(file, options), parent);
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
