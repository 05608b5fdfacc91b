// Whole-file reads, atomic replacement (and what a failed write leaves behind), copy and remove.
#include "platform/storage/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <functional>

#include "TempFolder.h"

using namespace engine;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;

namespace fs = std::filesystem;

// Checks reading, atomic replacement, copying, moving aside and removal on real files in temporary
// folders. The calls report failure through their result: ok() and an error text, with a code or
// notFound() and tooLarge() to tell cases apart. A failed write is judged by what it leaves
// behind, namely the old contents and a folder listing that would show a stray temporary file.
// Failures come from real conditions, such as a folder in the way, a size limit or an overlong
// name, or from scoped faults that end with their block.
TEST(FilesTest, WriteThenReadRoundTripsBytesAndReplacesOldContents) {
    TempFolder dir;
    const fs::path file = dir / "save.bin";
    const Bytes first = {0x00, 0xFF, 0x0A, 0x00, 0x7F};
    ASSERT_TRUE(WriteFileAtomic(file, first)) << "first write";
    auto read = ReadFileBytes(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, first);

    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("replaced")));
    auto text = ReadFileText(file);
    ASSERT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.value, "replaced");

    ASSERT_TRUE(WriteFileAtomic(file, std::string_view()));
    EXPECT_EQ(ReadFileText(file).value, "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.bin"}) << "no temporary files left";
}

TEST(FilesTest, ReadingAMissingFileOrAFolderIsAnErrorNamingIt) {
    TempFolder dir;
    auto missing = ReadFileText(dir / "absent.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.notFound());
    EXPECT_NE(missing.error.find("absent.txt"), std::string::npos) << missing.error;

    // A folder is something that exists but cannot be read, so it must not be reported as "not
    // found"; a caller could otherwise take it for a file that has yet to be written.
    auto folder = ReadFileBytes(dir.path());
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.notFound());
    EXPECT_TRUE(folder.value.empty());
}

// Each case makes the write fail at a different step; the old file (if any) must survive and
// no temporary file may be left in the folder.
TEST(FilesTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // Setup is a function and not a path because each case has to build its obstacle inside the
    // temporary folder made for it.
    struct Case {
        const char* name;
        // Prepares the folder and returns the target to write.
        std::function<fs::path(const TempFolder&)> setUp;
    };
    const Case cases[] = {
        {"parent is a file",
         [](const TempFolder& d) {
             WriteText(d / "notafolder", "keep");
             return d / "notafolder" / "prefs.json";
         }},
        {"parent does not exist", [](const TempFolder& d) { return d / "missing" / "prefs.json"; }},
        {"target is a folder",
         [](const TempFolder& d) {
             fs::create_directories(d / "prefs.json" / "inside");
             return d / "prefs.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteText(dir / "other.txt", "old");
        const fs::path target = c.setUp(dir);
        // The listing is taken after the setup, so the obstacle itself belongs to the expected
        // state.
        const auto before = dir.Entries();
        FileResult r = WriteFileAtomic(target, std::string_view("new contents"));
        EXPECT_FALSE(r.ok());
        // The error names the file the caller asked for, even when its parent is the cause.
        EXPECT_NE(r.error.find(target.filename().string()), std::string::npos) << r.error;
        EXPECT_EQ(dir.Entries(), before);
        EXPECT_EQ(ReadText(dir / "other.txt"), "old");
    }
}

TEST(FilesTest, WriteCutShortByAFileSizeLimitKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir / "GameData.gd";
    WriteText(file, "previous save");

    // A size limit makes write() fail part-way, like a full disk.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again afterwards.
    rlimit small = oldLimit;
    // Of the 100000 bytes at most 64 fit in the file. With SIGXFSZ ignored, going over the limit
    // gives a write error; by default the signal would end the whole test process.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit applies to every file this process writes, so the result is only stored here and
    // checked once the limit and the signal handler are restored.
    FileResult r = WriteFileAtomic(file, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("write"), std::string::npos) << r.error;
    EXPECT_EQ(ReadText(file), "previous save");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"GameData.gd"});
}

TEST(FilesTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempFolder dir;
    const fs::path sub = dir / "ro";
    fs::create_directories(sub);
    WriteText(sub / "prefs.json", "old");
    fs::permissions(sub, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    FileResult r = WriteFileAtomic(sub / "prefs.json", std::string_view("new"));
    fs::permissions(sub, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.code, std::errc::permission_denied);
    EXPECT_EQ(ReadText(sub / "prefs.json"), "old");
}

TEST(FilesTest, CopyFileCopiesAndAFailedCopyLeavesTheDestination) {
    TempFolder dir;
    // The explicit length keeps the zero byte: 4 + 1 + 8 = 13. Without it the string would end
    // after "line", and a copy that stops at a zero byte would go unnoticed.
    WriteText(dir / "a.txt", std::string("line\0with nul", 13));
    ASSERT_TRUE(CopyFile(dir / "a.txt", dir / "b.txt"));
    EXPECT_EQ(ReadText(dir / "b.txt"), std::string("line\0with nul", 13));

    FileResult r = CopyFile(dir / "missing.txt", dir / "b.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.notFound());
    EXPECT_NE(r.error.find("missing.txt"), std::string::npos) << r.error;
    // The destination still holds the earlier copy, so a missing source must not have emptied it
    // first.
    EXPECT_EQ(ReadText(dir / "b.txt"), std::string("line\0with nul", 13));
}

TEST(FilesTest, RemoveFileRemovesFilesAcceptsAbsentOnesAndRefusesFolders) {
    TempFolder dir;
    WriteText(dir / "GameData.gd", "x");
    EXPECT_TRUE(RemoveFile(dir / "GameData.gd"));
    EXPECT_FALSE(fs::exists(dir / "GameData.gd"));
    EXPECT_TRUE(RemoveFile(dir / "GameData.gd")) << "already absent";

    // The folder is empty, a case in which std::filesystem::remove would delete it; RemoveFile has
    // to refuse it all the same.
    fs::create_directories(dir / "sub");
    FileResult r = RemoveFile(dir / "sub");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}
