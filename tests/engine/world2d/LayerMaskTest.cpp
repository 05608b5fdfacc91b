// Layer names, masks built from names, and bit tests.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/world2d/LayerMask.h"

using namespace engine;

TEST(LayerMaskTest, BuiltInNamesAndUnknowns) {
    World world;
    const std::pair<const char*, int> builtIn[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (auto [name, layer] : builtIn) {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers do not match an empty name
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMaskTest, ConfiguredLayersAndMasks) {
    {
        World world;
        ASSERT_TRUE(LayerMask::SetLayerName(8, "Target"));
        ASSERT_TRUE(LayerMask::SetLayerName(31, "Top"));
        EXPECT_FALSE(LayerMask::SetLayerName(32, "Overflow"));
        EXPECT_EQ(LayerMask::NameToLayer("Target"), 8);

        LogCapture log;
        const int mask = LayerMask::GetMask({"Target", "UI", "Missing", "Top"});
        EXPECT_EQ(mask, (1 << 8) | (1 << 5) | static_cast<int>(1u << 31));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));

        const LayerMask m = mask;
        EXPECT_TRUE(m.Contains(8));
        EXPECT_TRUE(m.Contains(31));
        EXPECT_FALSE(m.Contains(0));
        EXPECT_FALSE(m.Contains(32));
        EXPECT_FALSE(m.Contains(-1));
        EXPECT_TRUE(LayerMask(-1).Contains(31));
    }
    World next;  // names configured by the previous world are gone
    EXPECT_EQ(LayerMask::NameToLayer("Target"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}
