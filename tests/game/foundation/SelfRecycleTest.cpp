// SelfRecycle: lifetime countdown in game time, restart on reactivation, recycling at zero.
#include "game/foundation/SelfRecycle.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using engine::GameObject;
using engine::Ref;

namespace {

class SelfRecycleTest : public ::testing::Test {
  protected:
    // An object with a lifetime set before it first becomes active, as content sets it.
    SelfRecycle* MakeEffect(float timeExist, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("Effect", parent ? parent->transform() : nullptr);
        go->SetActive(false);
        auto* r = go->AddComponent<SelfRecycle>();
        r->timeExist = timeExist;
        go->SetActive(true);
        return r;
    }

    engine::World world;  // 1/60 s per frame
};

TEST_F(SelfRecycleTest, RecycledOnceItsLifetimeHasRunOut) {
    GameObject* parent = GameObject::Create("Parent");
    Ref<SelfRecycle> effect = MakeEffect(0.25f, parent);
    EXPECT_FLOAT_EQ(effect->currentTime, 0.25f);
    world.Run(14);  // 0.233 s
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 1);
    world.Run(2);  // 0.267 s
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(SelfRecycleTest, ZeroLifetimeRecyclesAtTheEndOfTheFirstActiveFrame) {
    Ref<SelfRecycle> effect = MakeEffect(0);
    ASSERT_NE(effect, nullptr);
    world.Step();
    EXPECT_EQ(effect, nullptr);
}

TEST_F(SelfRecycleTest, DeactivatedEarlyIsKeptAndRestartsOnReactivation) {
    Ref<SelfRecycle> effect = MakeEffect(0.5f);
    world.Run(12);  // 0.2 s
    GameObject* go = effect->gameObject();
    go->SetActive(false);
    world.RunFor(2);
    ASSERT_NE(effect, nullptr);

    go->SetActive(true);
    EXPECT_FLOAT_EQ(effect->currentTime, 0.5f);
    world.Run(27);  // 0.45 s since reactivation: the first 0.2 s do not count
    ASSERT_NE(effect, nullptr);
    world.Run(5);
    EXPECT_EQ(effect, nullptr);
}

TEST_F(SelfRecycleTest, CountdownStandsStillAtTimeScaleZero) {
    Ref<SelfRecycle> effect = MakeEffect(0.1f);
    world.Run(3);
    const float left = effect->currentTime;
    world.SetTimeScale(0);
    world.RunFor(5);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->currentTime, left);
    world.SetTimeScale(1);
    world.RunFor(0.1);
    EXPECT_EQ(effect, nullptr);
}

}  // namespace
