// Scene-wired events: calls set in the scene data (target object, component, method, argument)
// plus listeners added by code, invoked together.
//
// A component exposes an event as a field:
//     engine::SceneEvent<> onClick;                    // "onClick": {"calls": [...]}
//     static void Fields(FieldList<Button>& f) { f.Add("onClick", &Button::onClick); }
// Scene data wires it to registered methods:
//     "onClick": {"calls": [{"target": "Canvas/Popup", "component": "UIAnimation",
//                            "method": "Show"},
//                           {"target": "Canvas/Hint", "component": "GameObject",
//                            "method": "SetActive", "argument": "false"}]}
// and the methods that scene data may call are registered once, next to the component:
//     PW_SCENE_ACTION(UIAnimation, "Show", [](UIAnimation& a) { a.Show(); });
// A method registered on a base class reaches its subclasses both ways: "Level.RightOption" finds
// a LevelDrag on the target, and "LevelDrag.RightOption" finds the method registered on Level.
//     PW_SCENE_ACTION(UIToast, "ShowText", [](UIToast& t, const std::string& s) { ... });
// A method with one parameter (bool, int, float or string) gets the call's `argument` parsed to
// that type; a call with an empty argument passes the event's own value instead (a toggle's new
// state, a slider's value) when the event has one of a convertible type.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"

namespace engine {

// One call wired in the scene data.
struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // registered component type name, or "GameObject" for the object
    std::string method;     // name registered with PW_SCENE_ACTION
    std::string argument;   // fixed argument as text; empty = the event's value, or none

    static void Fields(FieldList<PersistentCall>& f);
};

// The value an event hands to its wired calls.
using SceneValue = std::variant<std::monostate, bool, int, float, std::string, Vector2>;

// Methods that scene data may call, by component type name and method name.
class SceneActions {
  public:
    // Calls the method on `target` (the component, or the GameObject for "GameObject").
    using Invoker = std::function<void(Object& target, const PersistentCall& call,
                                       const SceneValue& eventValue)>;

    // Whether an object is of the registered type or one of its subclasses.
    using Accepts = bool (*)(const Object& target);

    template <class T, class F>
    static bool Register(std::string_view qualifiedType, std::string_view method, F f) {
        static_assert(std::is_base_of_v<Object, T>);
        Add(detail::StripNamespace(qualifiedType), method, &IsA<T>,
            [f = std::move(f)](Object& target, const PersistentCall& call,
                               const SceneValue& value) mutable {
                T& t = dynamic_cast<T&>(target);
                if constexpr (std::is_invocable_v<F&, T&>) {
                    (void)call, (void)value;
                    f(t);
                } else if constexpr (std::is_invocable_v<F&, T&, bool> &&
                                     !std::is_invocable_v<F&, T&, const std::string&>) {
                    f(t, ArgBool(call, value));
                } else if constexpr (std::is_invocable_v<F&, T&, const std::string&>) {
                    f(t, ArgString(call, value));
                } else {
                    static_assert(detail::AlwaysFalse<F>::value,
                                  "scene actions take (T&) or (T&, bool/int/float/string)");
                }
            });
        return true;
    }
    template <class T>
    static bool RegisterInt(std::string_view qualifiedType, std::string_view method,
                            std::function<void(T&, int)> f) {
        Add(detail::StripNamespace(qualifiedType), method, &IsA<T>,
            [f = std::move(f)](Object& target, const PersistentCall& call,
                               const SceneValue& value) {
                f(dynamic_cast<T&>(target), ArgInt(call, value));
            });
        return true;
    }
    template <class T>
    static bool RegisterFloat(std::string_view qualifiedType, std::string_view method,
                              std::function<void(T&, float)> f) {
        Add(detail::StripNamespace(qualifiedType), method, &IsA<T>,
            [f = std::move(f)](Object& target, const PersistentCall& call,
                               const SceneValue& value) {
                f(dynamic_cast<T&>(target), ArgFloat(call, value));
            });
        return true;
    }

    // Runs one wired call on the target's first component of the named type or of a subclass;
    // a missing target, component or method logs a warning naming them.
    static void Invoke(const PersistentCall& call, const SceneValue& eventValue);
    // Logs that an event wired to `calls` was invoked again from inside itself.
    static void ReportReentry(const std::vector<PersistentCall>& calls);
    // Whether `method` is registered on exactly `type`.
    static bool Has(std::string_view type, std::string_view method);
    // Whether the call reaches a method on its target as it stands (through base classes too).
    static bool Resolves(const PersistentCall& call);

    // Argument conversion: the fixed argument when set, else the event's value, else a default.
    static bool ArgBool(const PersistentCall& call, const SceneValue& value);
    static int ArgInt(const PersistentCall& call, const SceneValue& value);
    static float ArgFloat(const PersistentCall& call, const SceneValue& value);
    static std::string ArgString(const PersistentCall& call, const SceneValue& value);

  private:
    template <class T>
    static bool IsA(const Object& target) {
        return dynamic_cast<const T*>(&target) != nullptr;
    }
    static void Add(std::string type, std::string_view method, Accepts accepts, Invoker invoker);
};

// An event with zero or one argument: wired calls from the scene data run first, in order,
// then the listeners added by code, in the order they were added. Listeners may add or remove
// listeners while the event runs; changes apply from the next Invoke. An event invoked again
// while it runs (a button wired to press itself, two buttons wired to each other) is refused
// with an error naming its calls, instead of recursing until the stack runs out.
template <class... Args>
class SceneEvent {
    static_assert(sizeof...(Args) <= 1, "scene events carry at most one value");

  public:
    using Listener = std::function<void(Args...)>;

    std::vector<PersistentCall> calls;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    int callCount() const { return static_cast<int>(calls.size()); }

    void Invoke(Args... args) const {
        if (running_.on) {
            SceneActions::ReportReentry(calls);
            return;
        }
        running_.on = true;
        struct Done {
            const RunningFlag& flag;
            ~Done() { flag.on = false; }
        } done{running_};
        if (!calls.empty()) {
            const SceneValue value = ToValue(args...);
            for (const PersistentCall& c : calls)
                SceneActions::Invoke(c, value);
        }
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.fn) e.fn(args...);
    }

    static void Fields(FieldList<SceneEvent>& f) { f.Add("calls", &SceneEvent::calls); }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    // Set while Invoke runs; a copy of the event (a cloned component) starts idle.
    struct RunningFlag {
        mutable bool on = false;
        RunningFlag() = default;
        RunningFlag(const RunningFlag&) {}
        RunningFlag& operator=(const RunningFlag&) { return *this; }
    };
    static SceneValue ToValue() { return std::monostate{}; }
    template <class A>
    static SceneValue ToValue(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> ||
                      std::is_same_v<A, float> || std::is_same_v<A, std::string> ||
                      std::is_same_v<A, Vector2>)
            return a;
        else
            return std::monostate{};
    }
    std::vector<Entry> listeners_;
    int nextId_ = 0;
    RunningFlag running_;
};

}  // namespace engine

// Registers a method that scene data may call (use once, in the component's .cpp, at namespace
// scope). The callable takes (T&) or (T&, bool / const std::string&).
#define PW_SCENE_ACTION(T, NAME, ...)                                           \
    namespace {                                                                 \
    [[maybe_unused]] const bool PW_SERIALIZE_CONCAT(pwSceneAction_, __LINE__) = \
        ::engine::SceneActions::Register<T>(#T, NAME, __VA_ARGS__);             \
    }                                                                           \
    static_assert(true, "")
// The same for methods taking an int or a float.
#define PW_SCENE_ACTION_INT(T, NAME, ...)                                       \
    namespace {                                                                 \
    [[maybe_unused]] const bool PW_SERIALIZE_CONCAT(pwSceneAction_, __LINE__) = \
        ::engine::SceneActions::RegisterInt<T>(#T, NAME, __VA_ARGS__);          \
    }                                                                           \
    static_assert(true, "")
#define PW_SCENE_ACTION_FLOAT(T, NAME, ...)                                     \
    namespace {                                                                 \
    [[maybe_unused]] const bool PW_SERIALIZE_CONCAT(pwSceneAction_, __LINE__) = \
        ::engine::SceneActions::RegisterFloat<T>(#T, NAME, __VA_ARGS__);        \
    }                                                                           \
    static_assert(true, "")
