// The `--dump` inspector: text listing of object trees with every serialized field.
#include "engine/serialize/Dump.h"

#include <optional>

#include "engine/core/World.h"
#include "engine/serialize/Codecs.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneLoader.h"

namespace engine {
namespace {
// typeid of the dynamic type, through a reference so no expression is evaluated inside typeid.
const std::type_info& TypeIdOf(const Component& c) {
    return typeid(c);
}
}  // namespace

namespace {

void DumpObject(const GameObject& go, int depth, const WriteContext& ctx, std::string& out) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    out += pad + "object " + Json(go.name()).dump() +
           " active=" + (go.activeSelf() ? "true" : "false") + " tag=" + Json(go.tag()).dump() +
           " layer=" + std::to_string(go.layer()) + "\n";
    const Transform* t = go.transform();
    Vector3 pos = t->localPosition(), rot = t->localEulerAngles(), scale = t->localScale();
    out += pad + "  transform position=" + WriteValue(DescOf<Vector3>(), &pos, ctx).dump() +
           " rotation=" + WriteValue(DescOf<Vector3>(), &rot, ctx).dump() +
           " scale=" + WriteValue(DescOf<Vector3>(), &scale, ctx).dump() + "\n";
    for (const auto& c : go.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const ComponentType* type = TypeRegistry::TypeOf(*c);
        if (!type) {
            out += pad + "  component " + detail::ShortTypeName(TypeIdOf(*c)) +
                   " enabled=" + (c->enabled() ? "true" : "false") +
                   " (not registered: fields unknown)\n";
            continue;
        }
        out += pad + "  component " + type->name + " enabled=" + (c->enabled() ? "true" : "false") +
               "\n";
        for (const FieldDesc& f : type->fields)
            out += pad + "    " + f.name + " = " +
                   WriteValue(*f.type, f.access(c.get()), ctx).dump() + "\n";
    }
    for (const auto& child : go.children())
        DumpObject(*child, depth + 1, ctx, out);
}

}  // namespace

std::string DumpTrees(const std::vector<const GameObject*>& roots) {
    WriteContext ctx = PathsWithin(roots);
    std::string out;
    for (const GameObject* root : roots)
        if (root) DumpObject(*root, 0, ctx, out);
    return out;
}

std::string DumpTree(const GameObject& root) {
    return DumpTrees({&root});
}

int DumpFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    std::optional<World> scratch;
    if (!World::current()) scratch.emplace();
    LoadedObjects loaded = LoadObjectsFromFile(file);
    if (!loaded.ok()) {
        err << loaded.error << "\n";
        return 1;
    }
    std::vector<const GameObject*> roots;
    for (const auto& r : loaded.roots)
        roots.push_back(r.get());
    out << DumpTrees(roots);
    return 0;
}

}  // namespace engine
