// The log file: every line kept, rotated within a run at its size limit.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "../storage/TempFolder.h"

namespace fs = std::filesystem;

TEST(LogTest, TheFileIsRotatedInTheMiddleOfARunKeepingOneOlderCopy) {
    engine::testing::TempFolder dir;
    const fs::path file = dir / "puzzlewink.log";
    engine::Log::SetConsoleEnabled(false);
    engine::Log::SetFile(file);
    const std::string line(1000, 'x');
    const int lines = static_cast<int>(2.5 * engine::kLogRotateBytes / 1001) + 1;
    for (int i = 0; i < lines; ++i)
        engine::Log::Info(line);
    engine::Log::Info("the last line");
    engine::Log::SetFile({});
    engine::Log::SetConsoleEnabled(true);
    ASSERT_TRUE(fs::exists(dir / "puzzlewink.log.1"));
    EXPECT_LE(fs::file_size(file), engine::kLogRotateBytes);
    EXPECT_LE(fs::file_size(dir / "puzzlewink.log.1"), engine::kLogRotateBytes);
    EXPECT_GT(fs::file_size(dir / "puzzlewink.log.1"), engine::kLogRotateBytes - 1001);
    const std::string tail = engine::testing::ReadText(file);
    EXPECT_EQ(tail.substr(tail.size() - 14), "the last line\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"puzzlewink.log", "puzzlewink.log.1"}));
}
