// Serialized fields of components and plain structs: field lists, value descriptors and the type
// registry that the scene loader, the dump inspector and Instantiate share.
//
// A component declares its fields once:
//     static void Fields(engine::FieldList<SelfRecycle>& f) { f.Add("timeExist",
//     &SelfRecycle::timeExist); }
// and registers itself in its .cpp at namespace scope:
//     PW_REGISTER_COMPONENT(SelfRecycle);
// An enum used as a field value names its values once, at global scope after the enum:
//     PW_ENUM_NAMES(EventType, {"Early", 0}, {"Normal", 1}, {"Late", 2});
// A plain struct used as a field value declares static Fields(engine::FieldList<S>&) the same way.
// A derived component that keeps its base's fields calls f.Inherit<Base>() in its own Fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

// A reference to content (sprite, clip, skeleton, template) by id, e.g. "sprites/level1/apple".
// The asset system resolves it; an empty id means "none".
struct ContentId {
    std::string id;
    bool empty() const { return id.empty(); }
    bool operator==(const ContentId&) const = default;
};

// --- value descriptors ------------------------------------------------------------------------
// Every supported field value type has one runtime descriptor; the codecs (Codecs.cpp) read,
// write and copy values through it, so component headers never need the JSON library.

enum class ValueKind {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Color,
    ContentId,
    Enum,
    List,
    Struct,
    Ref,
};

struct TypeDesc;

// One named value of an enum.
struct EnumEntry {
    std::string_view name;
    std::int64_t value;
};

// One serialized field of a struct or component: `access` maps the owner's address to the
// field's address.
struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(void* owner)> access;
};

struct TypeDesc {
    ValueKind kind{};
    std::string name;  // for messages: "float", "list of int", "StartupPool", "Ref<Transform>"

    // Enum: named values, and the value read/written as a 64-bit integer.
    std::vector<EnumEntry> enumValues;
    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;
    bool (*enumFits)(std::int64_t) = nullptr;

    // List: element type and container access.
    const TypeDesc* element = nullptr;
    size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, size_t) = nullptr;
    void* (*listAt)(void*, size_t) = nullptr;

    // Struct: its fields.
    std::vector<FieldDesc> fields;

    // Ref: the referenced object, and assignment from an object of the tree. `refAssign` picks
    // the right part of `target` (the object itself, or its component of the referenced type)
    // and returns false if the object has none.
    bool refToGameObject = false;
    Object* (*refGet)(const void*) = nullptr;
    bool (*refAssign)(void*, GameObject* target) = nullptr;
    // Assigns an exact object (a clone's counterpart); false if it is not of the referenced type.
    bool (*refSetObject)(void*, Object* object) = nullptr;
    void (*refClear)(void*) = nullptr;
};

template <class E>
struct EnumNames;  // specialised by PW_ENUM_NAMES

template <class T>
const TypeDesc& DescOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::kValues;
};
template <class T>
struct AlwaysFalse : std::false_type {};
// "engine::Image" -> "Image".
std::string StripNamespace(std::string_view qualified);
// The demangled type name without namespace.
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

// The field list of a struct or component type T, filled by T::Fields.
template <class T>
class FieldList {
  public:
    // Adds a serialized field. The member may belong to a base class of T.
    template <class M, class B>
    requires std::is_base_of_v<B, T> FieldList& Add(std::string name, M B::*member) {
        fields_.push_back(FieldDesc{std::move(name), &DescOf<M>(), [member](void* owner) -> void* {
                                        return &(static_cast<B*>(static_cast<T*>(owner))->*member);
                                    }});
        return *this;
    }
    // Adds every field that Base declares (Base::Fields(FieldList<Base>&)).
    template <class Base>
    requires std::is_base_of_v<Base, T> FieldList& Inherit() {
        FieldList<Base> base;
        Base::Fields(base);
        for (FieldDesc& f : base.fields_) {
            auto inner = std::move(f.access);
            fields_.push_back(FieldDesc{std::move(f.name), f.type, [inner](void* owner) -> void* {
                                            return inner(
                                                static_cast<Base*>(static_cast<T*>(owner)));
                                        }});
        }
        return *this;
    }
    const std::vector<FieldDesc>& fields() const { return fields_; }
    std::vector<FieldDesc> Take() { return std::move(fields_); }

  private:
    template <class>
    friend class FieldList;
    std::vector<FieldDesc> fields_;
};

namespace detail {
template <class T>
concept HasOwnFields = requires(FieldList<T>& f) {
    T::Fields(f);
};

template <class T>
std::vector<FieldDesc> CollectFields() {
    if constexpr (HasOwnFields<T>) {
        FieldList<T> list;
        T::Fields(list);
        return list.Take();
    } else {
        return {};
    }
}

template <class T>
TypeDesc MakeDesc() {
    TypeDesc d;
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = ValueKind::Bool, d.name = "bool";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        d.kind = ValueKind::Int32, d.name = "int";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        d.kind = ValueKind::Int64, d.name = "long";
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = ValueKind::Float, d.name = "float";
    } else if constexpr (std::is_same_v<T, double>) {
        d.kind = ValueKind::Double, d.name = "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = ValueKind::String, d.name = "string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        d.kind = ValueKind::Vector2, d.name = "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        d.kind = ValueKind::Vector3, d.name = "Vector3";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = ValueKind::Color, d.name = "Color";
    } else if constexpr (std::is_same_v<T, ContentId>) {
        d.kind = ValueKind::ContentId, d.name = "ContentId";
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumNames<T>, "enum field without PW_ENUM_NAMES");
        using U = std::underlying_type_t<T>;
        d.kind = ValueKind::Enum;
        d.name = StripNamespace(EnumNames<T>::kTypeName);
        for (const EnumEntry& e : EnumNames<T>::kValues)
            d.enumValues.push_back(e);
        d.getEnum = [](const void* p) {
            return static_cast<std::int64_t>(*static_cast<const T*>(p));
        };
        d.setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        d.enumFits = [](std::int64_t v) {
            if constexpr (std::is_signed_v<U>)
                return v >= static_cast<std::int64_t>(std::numeric_limits<U>::min()) &&
                       v <= static_cast<std::int64_t>(std::numeric_limits<U>::max());
            else
                return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<U>::max();
        };
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        using E = typename T::value_type;
        static_assert(
            !std::is_same_v<E, bool> || !IsVector<T>::value,
            "std::vector<bool> fields are not supported: use std::vector<int> or a struct");
        d.kind = ValueKind::List;
        d.element = &DescOf<E>();
        d.name = "list of " + d.element->name;
        d.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        if constexpr (IsVector<T>::value)
            d.listResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        d.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (IsRef<T>::value) {
        using R = typename IsRef<T>::Target;
        d.kind = ValueKind::Ref;
        d.refGet = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
        d.refSetObject = [](void* p, Object* o) {
            R* r = dynamic_cast<R*>(o);
            if (!r) return false;
            *static_cast<T*>(p) = r;
            return true;
        };
        d.refClear = [](void* p) { static_cast<T*>(p)->reset(); };
        if constexpr (std::is_same_v<R, GameObject>) {
            d.name = "Ref<GameObject>";
            d.refToGameObject = true;
            d.refAssign = [](void* p, GameObject* target) {
                *static_cast<T*>(p) = target;
                return target != nullptr;
            };
        } else if constexpr (std::is_base_of_v<Component, R>) {
            d.name = "Ref<" + ShortTypeName(typeid(R)) + ">";
            d.refAssign = [](void* p, GameObject* target) {
                R* c = target ? target->GetComponent<R>() : nullptr;
                *static_cast<T*>(p) = c;
                return c != nullptr;
            };
        } else {
            static_assert(AlwaysFalse<T>::value,
                          "Ref fields must point at a GameObject or a Component");
        }
    } else if constexpr (std::is_class_v<T> && HasOwnFields<T>) {
        d.kind = ValueKind::Struct;
        d.name = ShortTypeName(typeid(T));
        d.fields = CollectFields<T>();
    } else {
        static_assert(
            AlwaysFalse<T>::value,
            "unsupported field type: use bool, int32, int64, float, double, string, "
            "Vector2/3, Color, ContentId, a named enum, a vector, a struct with Fields or a Ref");
    }
    return d;
}
}  // namespace detail

template <class T>
const TypeDesc& DescOf() {
    static const TypeDesc desc = detail::MakeDesc<T>();
    return desc;
}

// --- component registry -------------------------------------------------------------------------

// A registered component type: its name in content files, a factory and its serialized fields.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;  // `access` takes the component's address (a Component*)

    const FieldDesc* FindField(std::string_view fieldName) const;
};

class TypeRegistry {
  public:
    // Registers T under `name` (the type name without namespace unless given). Returns true so
    // it can initialise a namespace-scope constant.
    template <class T>
    static bool Register(std::string_view qualifiedName) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        static_assert(std::is_default_constructible_v<T>,
                      "registered components need a default constructor");
        ComponentType t;
        t.name = detail::StripNamespace(qualifiedName);
        t.type = typeid(T);
        t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        for (FieldDesc& f : detail::CollectFields<T>()) {
            auto inner = std::move(f.access);
            t.fields.push_back(FieldDesc{std::move(f.name), f.type, [inner](void* owner) -> void* {
                                             return inner(
                                                 static_cast<T*>(static_cast<Component*>(owner)));
                                         }});
        }
        Add(std::move(t));
        return true;
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* TypeOf(const Component& component);
    static const ComponentType* TypeOf(std::type_index type);
    // Every registered type, sorted by name.
    static std::vector<const ComponentType*> All();

  private:
    static void Add(ComponentType type);
};

}  // namespace engine

#define PW_SERIALIZE_CONCAT_(a, b) a##b
#define PW_SERIALIZE_CONCAT(a, b) PW_SERIALIZE_CONCAT_(a, b)

// Registers a component type with the registry (use once, in the type's .cpp, at namespace scope).
#define PW_REGISTER_COMPONENT(T)                                               \
    namespace {                                                                \
    [[maybe_unused]] const bool PW_SERIALIZE_CONCAT(pwRegistered_, __LINE__) = \
        ::engine::TypeRegistry::Register<T>(#T);                               \
    }                                                                          \
    static_assert(true, "")

// Same, under an explicit content name (when two types would share a short name).
#define PW_REGISTER_COMPONENT_AS(T, NAME)                                      \
    namespace {                                                                \
    [[maybe_unused]] const bool PW_SERIALIZE_CONCAT(pwRegistered_, __LINE__) = \
        ::engine::TypeRegistry::Register<T>(NAME);                             \
    }                                                                          \
    static_assert(true, "")

// Names the values of an enum for content files (use at global scope after the enum).
#define PW_ENUM_NAMES(E, ...)                                           \
    template <>                                                         \
    struct engine::EnumNames<E> {                                       \
        static constexpr std::string_view kTypeName = #E;               \
        static constexpr ::engine::EnumEntry kValues[] = {__VA_ARGS__}; \
    }
