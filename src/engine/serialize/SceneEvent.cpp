// The registry of scene-callable methods and the invocation of wired calls.
#include "engine/serialize/SceneEvent.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>

#include "engine/core/Log.h"

namespace engine {

void PersistentCall::Fields(FieldList<PersistentCall>& f) {
    f.Add("target", &PersistentCall::target)
        .Add("component", &PersistentCall::component)
        .Add("method", &PersistentCall::method)
        .Add("argument", &PersistentCall::argument);
}

namespace {

using Key = std::pair<std::string, std::string>;

struct Action {
    SceneActions::Accepts accepts = nullptr;
    SceneActions::Invoker invoke;
};

std::map<Key, Action, std::less<>>& Actions() {
    static std::map<Key, Action, std::less<>> actions;
    return actions;
}

const std::string* RegisteredName(const Component& c) {
    const ComponentType* type = TypeRegistry::TypeOf(c);
    return type ? &type->name : nullptr;
}

// The component a call names: one of exactly that type first, else one whose registered action
// accepts it (a subclass of the type the scene data names).
Component* FindComponent(const GameObject& go, const std::string& typeName, const Action* action) {
    for (const auto& c : go.components()) {
        if (c->destroying()) continue;
        const std::string* name = RegisteredName(*c);
        if (name && *name == typeName) return c.get();
    }
    if (!action) return nullptr;
    for (const auto& c : go.components())
        if (!c->destroying() && action->accepts(*c)) return c.get();
    return nullptr;
}

// A method the named type inherits: an action of that name registered on one of its bases.
const Action* InheritedAction(const Component& c, const std::string& method) {
    for (const auto& [key, action] : Actions())
        if (key.second == method && key.first != "GameObject" && action.accepts(c)) return &action;
    return nullptr;
}

// The built-in methods on the object itself.
[[maybe_unused]] const bool g_builtins = SceneActions::Register<GameObject>(
    "GameObject", "SetActive", [](GameObject& go, bool active) { go.SetActive(active); });

std::string Describe(const PersistentCall& call) {
    std::string target = call.target ? call.target->path() : std::string("(none)");
    return target + " " + call.component + "." + call.method;
}

// The action a call reaches on `go` and the object it acts on (null when the object lacks the
// component); null when no such method may be called.
const Action* Resolve(GameObject& go, const PersistentCall& call, Object*& target) {
    auto it = Actions().find(Key{call.component, call.method});
    const Action* action = it == Actions().end() ? nullptr : &it->second;
    if (call.component == "GameObject") {
        target = &go;
        return action;
    }
    Component* c = FindComponent(go, call.component, action);
    if (c && !action) action = InheritedAction(*c, call.method);
    target = c;
    return action;
}

}  // namespace

bool SceneActions::Resolves(const PersistentCall& call) {
    GameObject* go = call.target.get();
    Object* target = nullptr;
    return go && Resolve(*go, call, target) && target;
}

void SceneActions::Add(std::string type, std::string_view method, Accepts accepts,
                       Invoker invoker) {
    Actions()[Key{std::move(type), std::string(method)}] = Action{accepts, std::move(invoker)};
}

bool SceneActions::Has(std::string_view type, std::string_view method) {
    return Actions().count(Key{std::string(type), std::string(method)}) > 0;
}

void SceneActions::Invoke(const PersistentCall& call, const SceneValue& eventValue) {
    GameObject* go = call.target.get();
    if (!go) {
        // An unset target is an empty slot in the scene data, not an error worth a line each time.
        if (!call.method.empty())
            Log::Warning("scene event: the target of " + call.component + "." + call.method +
                         " is missing or destroyed");
        return;
    }
    Object* target = nullptr;
    const Action* action = Resolve(*go, call, target);
    if (!action) {
        Log::Warning("scene event: " + Describe(call) + " is not a method scene data may call");
        return;
    }
    if (!target) {
        Log::Warning("scene event: " + Describe(call) + ": the object has no " + call.component);
        return;
    }
    action->invoke(*target, call, eventValue);
}

void SceneActions::ReportReentry(const std::vector<PersistentCall>& calls) {
    std::string names;
    for (const PersistentCall& c : calls)
        names += (names.empty() ? "" : ", ") + Describe(c);
    Log::Error("scene event: the event calling " + (names.empty() ? "code listeners" : names) +
               " was invoked again while it runs; the inner call is skipped");
}

bool SceneActions::ArgBool(const PersistentCall& call, const SceneValue& value) {
    if (!call.argument.empty()) {
        const std::string& a = call.argument;
        if (a == "true" || a == "True" || a == "1") return true;
        if (a == "false" || a == "False" || a == "0") return false;
        Log::Warning("scene event: " + Describe(call) + ": \"" + a +
                     "\" is not a bool, false is used");
        return false;
    }
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int>(&value)) return *i != 0;
    if (auto* f = std::get_if<float>(&value)) return *f != 0;
    return false;
}

int SceneActions::ArgInt(const PersistentCall& call, const SceneValue& value) {
    if (!call.argument.empty()) {
        int v = 0;
        const char* b = call.argument.data();
        const char* e = b + call.argument.size();
        auto [p, ec] = std::from_chars(b, e, v);
        if (ec != std::errc() || p != e) {
            Log::Warning("scene event: " + Describe(call) + ": \"" + call.argument +
                         "\" is not a whole number, 0 is used");
            return 0;
        }
        return v;
    }
    if (auto* i = std::get_if<int>(&value)) return *i;
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
    return 0;
}

float SceneActions::ArgFloat(const PersistentCall& call, const SceneValue& value) {
    if (!call.argument.empty()) {
        // strtof rather than from_chars: the web build's standard library has no float
        // from_chars. Blanks and hexadecimal are refused as from_chars would.
        const std::string& text = call.argument;
        char* end = nullptr;
        errno = 0;
        const float v = std::strtof(text.c_str(), &end);
        const bool plain = !std::isspace(static_cast<unsigned char>(text.front())) &&
                           text.find_first_of("xX") == std::string::npos;
        if (!plain || errno == ERANGE || end != text.c_str() + text.size()) {
            Log::Warning("scene event: " + Describe(call) + ": \"" + call.argument +
                         "\" is not a number, 0 is used");
            return 0;
        }
        return v;
    }
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0f : 0.0f;
    return 0;
}

std::string SceneActions::ArgString(const PersistentCall& call, const SceneValue& value) {
    if (!call.argument.empty()) return call.argument;
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

}  // namespace engine
