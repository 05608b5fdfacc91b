// InlineFunction: inline storage for small captures, heap fallback, move-only callables.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/tween/InlineFunction.h"

using namespace engine;

namespace {

TEST(InlineFunctionTest, SmallCapturesStayInlineAndLargeOnesMoveToTheHeap) {
    int hits = 0;
    InlineFunction<void()> small = [&hits] { ++hits; };
    EXPECT_TRUE(small.isInline());
    small();

    std::array<char, 200> big{};
    big[0] = 2;
    InlineFunction<void()> large = [&hits, big] { hits += big[0]; };
    EXPECT_FALSE(large.isInline());
    InlineFunction<void()> moved = std::move(large);
    EXPECT_FALSE(static_cast<bool>(large));  // NOLINT: moved-from is empty by contract
    moved();
    EXPECT_EQ(hits, 3);
}

TEST(InlineFunctionTest, HoldsMoveOnlyCallablesAndReleasesThemOnReset) {
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owned;
    InlineFunction<int()> f = [p = std::make_unique<std::shared_ptr<int>>(std::move(owned))] {
        return **p;
    };
    InlineFunction<int()> g = std::move(f);
    EXPECT_EQ(g(), 7);
    g.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(InlineFunctionTest, EmptyStdFunctionAndNullPointerMeanNoCallback) {
    InlineFunction<void()> a = std::function<void()>{};
    void (*none)() = nullptr;
    InlineFunction<void()> b = none;
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_FALSE(static_cast<bool>(b));
    EXPECT_THROW(a(), std::bad_function_call);
}

}  // namespace
