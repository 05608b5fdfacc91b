// The component type registry and type-name helpers.
#include "engine/serialize/Reflect.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace detail {
std::string StripNamespace(std::string_view qualified) {
    // Keep template arguments whole: strip only "::" outside angle brackets.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < qualified.size(); ++i) {
        char c = qualified[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':')
            start = i + 2;
    }
    std::string_view s = qualified.substr(start);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return std::string(s);
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);  // NOLINT: the demangler allocates with malloc
    return StripNamespace(full);
}
}  // namespace detail

namespace {
struct Registry {
    std::map<std::string, ComponentType, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
    std::vector<std::string> duplicates;  // reported on first use: the log may not exist yet
};

Registry& registry() {
    static Registry r;
    return r;
}

void ReportDuplicates() {
    Registry& r = registry();
    for (const std::string& name : r.duplicates)
        Log::Warning("two component types register as \"" + name + "\"; the first one is used");
    r.duplicates.clear();
}
}  // namespace

const FieldDesc* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldDesc& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void TypeRegistry::Add(ComponentType type) {
    Registry& r = registry();
    if (r.byType.count(type.type)) return;  // the same type registered twice: harmless
    if (r.byName.count(type.name)) {
        r.duplicates.push_back(type.name);
        return;
    }
    std::string name = type.name;
    auto [it, inserted] = r.byName.emplace(name, std::move(type));
    r.byType.emplace(it->second.type, &it->second);
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    ReportDuplicates();
    Registry& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::TypeOf(std::type_index type) {
    ReportDuplicates();
    Registry& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::TypeOf(const Component& component) {
    return TypeOf(std::type_index(typeid(component)));
}

std::vector<const ComponentType*> TypeRegistry::All() {
    ReportDuplicates();
    std::vector<const ComponentType*> out;
    for (auto& [name, t] : registry().byName)
        out.push_back(&t);
    return out;
}

}  // namespace engine
