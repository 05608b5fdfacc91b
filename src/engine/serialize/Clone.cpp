// Instantiate: clones an object tree through the registered fields and remaps references
// that point inside the original to the clone.
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/serialize/Codecs.h"
#include "engine/serialize/Reflect.h"

namespace engine {
namespace {
// typeid of the dynamic type, through a reference so no expression is evaluated inside typeid.
const std::type_info& TypeIdOf(const Component& c) {
    return typeid(c);
}
}  // namespace

namespace {

struct ClonePair {
    const Component* original;
    Component* clone;
    const ComponentType* type;
};

// Builds the clone of `original` under `cloneParent` (null: a detached root returned in `root`),
// recording every original -> clone pair. Values are copied later, once every counterpart exists.
GameObject* CloneStructure(const GameObject& original, GameObject* cloneParent,
                           std::unique_ptr<GameObject>& root, CopyContext& ctx,
                           std::vector<ClonePair>& pairs) {
    GameObject* go = nullptr;
    if (cloneParent) {
        go = GameObject::Create(original.name(), cloneParent->transform());
    } else {
        root = GameObject::CreateDetached(original.name());
        go = root.get();
    }
    go->SetActive(original.activeSelf());  // the detached tree is inactive whatever the flag
    go->SetTag(original.tag());
    go->SetLayer(original.layer());
    const Transform* from = original.transform();
    Transform* to = go->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalEulerAngles(from->localEulerAngles());
    to->SetLocalScale(from->localScale());
    ctx.remap[&original] = go;
    ctx.remap[from] = to;

    for (const auto& c : original.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        // A component destroyed on its own is gone at the end of the frame: the clone does
        // without it. When the whole object is being destroyed, its components are cloned.
        if (c->destroying() && !original.destroying()) continue;
        const ComponentType* type = TypeRegistry::TypeOf(*c);
        if (!type) {
            Log::Warning("Instantiate: component type " + detail::ShortTypeName(TypeIdOf(*c)) +
                         " is not registered; the clone of \"" + original.path() +
                         "\" does without it");
            continue;
        }
        Component* copy = go->AttachComponent(type->create());
        copy->SetEnabled(c->enabled());
        ctx.remap[c.get()] = copy;
        pairs.push_back(ClonePair{c.get(), copy, type});
    }
    for (const auto& child : original.children())
        CloneStructure(*child, go, root, ctx, pairs);
    return go;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to clone is null");
        return nullptr;
    }
    std::unique_ptr<GameObject> root;
    CopyContext ctx;
    std::vector<ClonePair> pairs;
    CloneStructure(*original, nullptr, root, ctx, pairs);
    for (const ClonePair& p : pairs)
        for (const FieldDesc& f : p.type->fields)
            CopyValue(*f.type, f.access(const_cast<Component*>(p.original)), f.access(p.clone),
                      ctx);
    return GameObject::Adopt(std::move(root), parent);
}

}  // namespace engine
