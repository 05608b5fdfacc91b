// A world with its own data folder and the pointer router, for the stand-in tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "../storage/TempFolder.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"

namespace engine::testing {

class SdkWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::SetOverride(data.path());
        Prefs::ResetForTests();
        world.emplace();
        PointerRouter::Install(*world);
    }
    void TearDown() override {
        world.reset();
        Prefs::ResetForTests();
        DataFolder::Reset();
    }
    // A new run on the same data folder.
    void Restart() {
        world.reset();
        Prefs::ResetForTests();
        world.emplace();
        PointerRouter::Install(*world);
    }
    template <class F>
    bool RunUntil(F done, double seconds = 30) {
        const double end = world->unscaledTime() + seconds;
        while (!done()) {
            if (world->unscaledTime() > end) return false;
            world->Step();
        }
        return true;
    }

    TempFolder data;
    std::optional<World> world;
};

}  // namespace engine::testing
