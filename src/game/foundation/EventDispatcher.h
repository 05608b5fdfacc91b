// The game's event bus: event ids, payloads, bound handlers and the three-band dispatcher.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "game/foundation/Singleton.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/serialize/Reflect.h"

// Every notification of the game, once: the enumerators, the names scenes use and the names in
// log lines all come from this list. The numbers are stored in scenes and must not change.
#define PW_EVENT_IDS(X)       \
    X(None, 0)                \
    X(OnCheckLevelPass, 1)    \
    X(OnWaitWin, 2)           \
    X(InitLevel, 10)          \
    X(InitLevelInfo, 11)      \
    X(FinishLevel, 12)        \
    X(ShowHint, 13)           \
    X(ShowListLevel, 14)      \
    X(HideListLevel, 15)      \
    X(ShowSetting, 16)        \
    X(HideSetting, 17)        \
    X(ShowTutorial, 18)       \
    X(LevelContent, 19)       \
    X(BattleStart, 20)        \
    X(BattleEnd, 21)          \
    X(InternetConnection, 22) \
    X(ShowLanguage, 23)       \
    X(HideLanguage, 24)       \
    X(ChangeLanguage, 25)     \
    X(FindEvidence, 30)       \
    X(CollectEvidence, 31)    \
    X(HintRemain, 40)         \
    X(HintTextContent, 41)    \
    X(IngameWarning, 50)      \
    X(ShowDailyReward, 60)    \
    X(HideDailyReward, 61)    \
    X(AddBrainPoint, 70)      \
    X(CheckDrag, 80)          \
    X(IsDrag, 81)             \
    X(OpenDaily, 90)          \
    X(SplashHide, 100)        \
    X(SuggestTouchHint, 120)

enum class EventID : std::int32_t {
#define PW_EVENT_ID_ENUMERATOR(name, value) name = value,
    PW_EVENT_IDS(PW_EVENT_ID_ENUMERATOR)
#undef PW_EVENT_ID_ENUMERATOR
};

// Scenes name events by their enumerator names.
#define PW_EVENT_ID_NAME(name, value) {#name, value},
PW_ENUM_NAMES(EventID, PW_EVENT_IDS(PW_EVENT_ID_NAME));
#undef PW_EVENT_ID_NAME

// The event's upper-case-preserving name ("OnCheckLevelPass"), or "" for an unknown number.
std::string_view EventIDName(EventID id);

// Priority band of a registration: early handlers run before normal ones, late ones last.
enum class EventType : std::int32_t { Early = 0, Normal = 1, Late = 2 };
PW_ENUM_NAMES(EventType, {"Early", 0}, {"Normal", 1}, {"Late", 2});

// What a post carries: nothing, a bool, an int, a game object or component, another game
// record (such as a line-drawing report), or a list of 2D world points. Payloads are only
// valid during the post: handlers read them and must not keep pointers into them.
class EventParam {
  public:
    EventParam() = default;
    EventParam(std::nullptr_t) {}      // NOLINT: "no payload"
    EventParam(bool b) : value_(b) {}  // NOLINT: payloads convert implicitly at post sites
    EventParam(int i) : value_(i) {}   // NOLINT
    // Any pointer: a game object or component, a point list, or another game record. (Taking
    // every pointer here also keeps pointers from silently converting to the bool payload.)
    template <class T>
    EventParam(T* pointer) {  // NOLINT
        using U = std::remove_cv_t<T>;
        static_assert(!std::is_void_v<U>, "post a typed pointer");
        U* p = const_cast<U*>(pointer);
        if constexpr (std::is_base_of_v<engine::Object, U>)
            value_ = static_cast<engine::Object*>(p);
        else if constexpr (std::is_same_v<U, std::vector<engine::Vector2>>)
            value_ = static_cast<const std::vector<engine::Vector2>*>(p);
        else
            value_ = Record{p, &typeid(U)};
    }
    EventParam(const std::vector<engine::Vector2>& points) : value_(&points) {}  // NOLINT

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInt() const { return std::holds_alternative<int>(value_); }

    // The bool payload, or `fallback` when the post carried something else (or nothing).
    bool AsBool(bool fallback = false) const {
        const bool* b = std::get_if<bool>(&value_);
        return b ? *b : fallback;
    }
    int AsInt(int fallback = 0) const {
        const int* i = std::get_if<int>(&value_);
        return i ? *i : fallback;
    }
    // The object or record payload as T, or null when the post carried no T.
    template <class T>
    T* As() const {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            engine::Object* const* o = std::get_if<engine::Object*>(&value_);
            return o && *o ? dynamic_cast<T*>(*o) : nullptr;
        } else {
            const Record* r = std::get_if<Record>(&value_);
            return r && *r->type == typeid(T) ? static_cast<T*>(r->pointer) : nullptr;
        }
    }
    // The point list payload, or null.
    const std::vector<engine::Vector2>* AsPoints() const {
        auto* p = std::get_if<const std::vector<engine::Vector2>*>(&value_);
        return p ? *p : nullptr;
    }

  private:
    struct Record {
        void* pointer;
        const std::type_info* type;
    };
    std::variant<std::monostate, bool, int, engine::Object*, Record,
                 const std::vector<engine::Vector2>*>
        value_;
};

// A handler: a callable taking the payload, identified by (object, method) so that a freshly
// bound handler for the same pair removes the registered one. Calling never allocates.
class EventHandler {
  public:
    EventHandler() = default;

    // `obj->method(param)`. The object must outlive its registration; a handler whose engine
    // object has been destroyed is skipped instead of being called on freed memory.
    template <class Obj, class C>
    requires std::is_base_of_v<C, Obj>
    static EventHandler Bind(Obj* obj, void (C::*method)(const EventParam&)) {
        return BindImpl<C>(obj, method, &CallWithParam<C>);
    }
    // `obj->method()` for handlers that ignore the payload.
    template <class Obj, class C>
    requires std::is_base_of_v<C, Obj>
    static EventHandler Bind(Obj* obj, void (C::*method)()) {
        return BindImpl<C>(obj, method, &CallWithoutParam<C>);
    }
    // A free callable, identified by `owner` and the callable's type: making the same lambda
    // again for the same owner gives an equal handler. Allocates once, here, not per call.
    template <class F>
    requires std::is_invocable_v<F&, const EventParam&>
    static EventHandler Function(const void* owner, F f) {
        using Fn = std::decay_t<F>;
        EventHandler h;
        auto keep = std::make_shared<Fn>(std::move(f));
        h.target_ = keep.get();
        h.keep_ = std::move(keep);
        h.owner_ = owner;
        const void* tag = &kTypeTag<Fn>;
        std::memcpy(h.method_, &tag, sizeof tag);
        h.thunk_ = &CallFunction<Fn>;
        return h;
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    // The object this handler belongs to (the bound object or the explicit owner).
    const void* owner() const { return owner_; }
    // True when the handler's engine object was destroyed (never for free callables).
    bool expired() const { return life_ && !life_->object; }

    void operator()(const EventParam& param) const { thunk_(target_, method_, param); }

    bool operator==(const EventHandler& o) const {
        return owner_ == o.owner_ && thunk_ == o.thunk_ &&
               std::memcmp(method_, o.method_, sizeof method_) == 0;
    }

  private:
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
    using Thunk = void (*)(void* target, const unsigned char* method, const EventParam& param);

    template <class C, class Obj, class M>
    static EventHandler BindImpl(Obj* obj, M method, Thunk thunk) {
        static_assert(sizeof(M) <= kMethodBytes, "member function pointer too large");
        EventHandler h;
        C* self = obj;
        h.target_ = self;
        h.owner_ = self;
        std::memcpy(h.method_, &method, sizeof method);
        h.thunk_ = thunk;
        if constexpr (std::is_base_of_v<engine::Object, Obj>) {
            if (obj) h.life_ = static_cast<const engine::Object*>(obj)->lifeline();
        }
        return h;
    }
    template <class C>
    static void CallWithParam(void* target, const unsigned char* method, const EventParam& p) {
        void (C::*m)(const EventParam&);
        std::memcpy(&m, method, sizeof m);
        (static_cast<C*>(target)->*m)(p);
    }
    template <class C>
    static void CallWithoutParam(void* target, const unsigned char* method, const EventParam&) {
        void (C::*m)();
        std::memcpy(&m, method, sizeof m);
        (static_cast<C*>(target)->*m)();
    }
    template <class Fn>
    static void CallFunction(void* target, const unsigned char*, const EventParam& p) {
        (*static_cast<Fn*>(target))(p);
    }
    // One distinct, writable (so never merged by the linker) address per callable type.
    template <class Fn>
    static inline char kTypeTag = 0;

    void* target_ = nullptr;
    const void* owner_ = nullptr;
    unsigned char method_[kMethodBytes] = {};
    Thunk thunk_ = nullptr;
    std::shared_ptr<void> keep_;                      // the free callable, when there is one
    std::shared_ptr<engine::detail::Lifeline> life_;  // the bound engine object, when there is one
};

// The bus. Handler lists are immutable: registering or removing stores a new list, and a post
// runs the list it read for each band, so changes made by handlers apply from the next read.
class EventDispatcher : public LazySingleton<EventDispatcher> {
  public:
    using HandlerList = std::shared_ptr<const std::vector<EventHandler>>;

    // Adds `callback` to the band `eventType`; any other band value registers nothing.
    void RegisterListener(EventID eventID, EventHandler callback,
                          EventType eventType = EventType::Normal);
    // Runs the handlers of `eventID` in the early, normal and late bands, in registration
    // order. A throwing handler stops the post and the exception reaches the caller.
    void PostEvent(EventID eventID, const EventParam& param = {});
    // Removes the last registration equal to `callback` from each band.
    void RemoveListener(EventID eventID, const EventHandler& callback);
    void ClearAllListener();

    // Inspection: whether the band has an entry for the event, and its handler count
    // (-1 without an entry).
    bool HasEntry(EventType band, EventID eventID) const;
    int HandlerCount(EventType band, EventID eventID) const;

  private:
    using ListenerMap = std::unordered_map<EventID, HandlerList>;
    ListenerMap* Band(EventType band);
    const ListenerMap* Band(EventType band) const;
    static void PostBand(ListenerMap& map, EventID eventID, const EventParam& param);

    ListenerMap _earlyListeners;
    ListenerMap _lateListeners;
    ListenerMap _normalListeners;
};

// Shortcuts for components: the component only names the caller. They reach the bus through
// EventDispatcher::Instance(), creating it when needed.
struct EventDispatcherExtension {
    static void RegisterListener(const engine::Component* listener, EventID eventID,
                                 EventHandler callback, EventType eventType = EventType::Normal);
    static void PostEvent(const engine::Component* sender, EventID eventID,
                          const EventParam& param);
    static void PostEvent(const engine::Component* sender, EventID eventID);
};
