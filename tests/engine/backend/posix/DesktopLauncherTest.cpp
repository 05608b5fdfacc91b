// The desktop launcher starts its program without a shell and reports one that cannot start.
#include "engine/backend/posix/DesktopLauncher.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DesktopLauncherTest, StartsTheProgramAndReportsOneThatCannotStart) {
    std::string error;
    EXPECT_TRUE(DesktopLauncher::Launch("true", "https://example.com", error)) << error;
    EXPECT_FALSE(DesktopLauncher::Launch("/nonexistent/launcher", "https://example.com", error));
    EXPECT_NE(error.find("cannot start /nonexistent/launcher"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
