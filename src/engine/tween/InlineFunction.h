// A move-only type-erased callable with a small inline buffer, so that tween callbacks with
// small captures (a few pointers or Refs) are stored without touching the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  public:
    // Callables up to this many bytes (and pointer alignment) are stored inline; larger ones
    // are moved to the heap once, when the function is constructed.
    static constexpr std::size_t kCapacity = Capacity;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: null means "no callback"

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineFunction(F&& f) {  // NOLINT: lambdas convert implicitly
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                      IsStdFunction<Fn>::value) {
            if (!f) return;  // a null pointer or empty std::function is "no callback"
        }
        if constexpr (FitsInline<Fn>()) {
            ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
            ops_ = &kInlineOps<Fn>;
        } else {
            *reinterpret_cast<Fn**>(buffer_) = new Fn(std::forward<F>(f));
            ops_ = &kHeapOps<Fn>;
        }
    }

    InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // True when the callable lives in the inline buffer (or there is none).
    bool isInline() const noexcept { return !ops_ || ops_->isInline; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

    void reset() noexcept {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

  private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*move)(void* to, void* from) noexcept;  // move-constructs and destroys the source
        void (*destroy)(void* storage) noexcept;
        bool isInline;
    };

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class Fn>
    static constexpr bool FitsInline() {
        return sizeof(Fn) <= Capacity && alignof(Fn) <= alignof(void*) &&
               std::is_nothrow_move_constructible_v<Fn>;
    }

    template <class Fn>
    static constexpr Ops kInlineOps = {
        [](void* s, Args&&... a) -> R {
            return std::invoke(*static_cast<Fn*>(s), std::forward<Args>(a)...);
        },
        [](void* to, void* from) noexcept {
            Fn* src = static_cast<Fn*>(from);
            ::new (to) Fn(std::move(*src));
            src->~Fn();
        },
        [](void* s) noexcept { static_cast<Fn*>(s)->~Fn(); },
        true,
    };

    template <class Fn>
    static constexpr Ops kHeapOps = {
        [](void* s, Args&&... a) -> R {
            return std::invoke(**static_cast<Fn**>(s), std::forward<Args>(a)...);
        },
        [](void* to, void* from) noexcept {
            *static_cast<Fn**>(to) = *static_cast<Fn**>(from);
            *static_cast<Fn**>(from) = nullptr;
        },
        [](void* s) noexcept { delete *static_cast<Fn**>(s); },
        false,
    };

    void MoveFrom(InlineFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buffer_, o.buffer_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(void*) unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
