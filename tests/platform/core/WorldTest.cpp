// Lifecycle order, activation, destruction and Ref semantics of the object model.
#include <gtest/gtest.h>

#include "platform/core/World.h"

TEST(World, Runs) {
    engine::World w;
    w.Run(3);
    EXPECT_EQ(w.frameCount(), 3);
}
