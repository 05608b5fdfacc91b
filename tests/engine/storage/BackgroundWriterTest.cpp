// The background writer: writes land atomically once flushed, queued writes to one file
// coalesce into the newest text, failures come back to the owner, and closing drains the queue.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "engine/storage/BackgroundWriter.h"

namespace {

using engine::BackgroundWriter;
using engine::testing::TempFolder;

std::string Read(const std::filesystem::path& p) {
    auto r = engine::ReadFileText(p);
    return r ? r.value : "<" + r.error + ">";
}

TEST(BackgroundWriterTest, TheNewestTextOfEachFileIsOnDiskAfterFlush) {
    TempFolder dir;
    BackgroundWriter writer;
    for (int i = 0; i < 50; ++i) {
        writer.Write(dir / "a.json", "a" + std::to_string(i));
        writer.Write(dir / "b.json", "b" + std::to_string(i));
    }
    writer.Flush();
    EXPECT_EQ(Read(dir / "a.json"), "a49");
    EXPECT_EQ(Read(dir / "b.json"), "b49");
    // Writes not yet started coalesce: far fewer writes than requests, never more.
    EXPECT_GE(writer.writesDone(), 2);
    EXPECT_LE(writer.writesDone(), 100);
    EXPECT_TRUE(writer.TakeFailures().empty());
}

TEST(BackgroundWriterTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    TempFolder dir;
    BackgroundWriter writer;
    writer.Write(dir / "kept.json", "old");
    writer.Write(dir / "missing" / "x.json", "lost folder");
    writer.Flush();
    const std::vector<std::string> failures = writer.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("x.json"), std::string::npos) << failures[0];
    EXPECT_TRUE(writer.TakeFailures().empty());  // reported once
    EXPECT_EQ(Read(dir / "kept.json"), "old");
}

TEST(BackgroundWriterTest, ClosingWritesWhatWasHandedOver) {
    TempFolder dir;
    {
        BackgroundWriter writer;
        writer.Write(dir / "late.json", "written at close");
    }
    EXPECT_EQ(Read(dir / "late.json"), "written at close");
}

}  // namespace
